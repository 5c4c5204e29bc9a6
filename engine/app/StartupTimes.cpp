/*
 * Gathers step times in one static string and prints it once; after that, the printed flag turns
 * further marks away.
 */
#include "engine/app/StartupTimes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace locura::app {
namespace {

double Milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Steps {
    std::string line;
    bool printed = false;
};

Steps& S() {
    static Steps steps;
    return steps;
}

} // namespace

bool StartupTimes::Wanted() {
    // Read once, at the first call, so later changes to the environment have no effect. Unset,
    // empty and "0" all mean no.
    static const bool wanted = [] {
        const char* value = std::getenv("LOCURA_STARTUP_TIMES");
        return value && *value && std::string_view(value) != "0";
    }();
    return wanted;
}

void StartupTimes::Mark(std::string_view step) {
    if (!Wanted() || S().printed) return;
    char times[64];
    std::snprintf(times, sizeof times, " %.3f/%.3f", Milliseconds(CLOCK_MONOTONIC), Milliseconds(CLOCK_THREAD_CPUTIME_ID));
    S().line.append(" ").append(step).append(times);
}

void StartupTimes::FirstFrameShown() {
    if (!Wanted() || S().printed) return;
    // Has to come before the flag is set, or Mark would ignore it.
    Mark("shown");
    std::fprintf(stderr, "Start-up times:%s\n", S().line.c_str());
    std::fflush(stderr);
    S().printed = true;
}

} // namespace locura::app
