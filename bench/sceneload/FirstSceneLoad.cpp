// One load of the generated 10,000-object scene in a process that has done nothing else, as a
// player's first load is: prints the milliseconds LoadSceneNow took, then the milliseconds of
// processor time it used (on a loaded machine the first waits for a core, the second does not),
// then how that time split between user and kernel, and the page faults taken: on a VM a fresh
// page costs microseconds, so the kernel's share is mostly memory first touched.
// locura_bench runs it as BM_SceneLoadInAFreshProcess, one process per iteration.
//   locura_bench_firstload CONTENT_DIR   (a folder holding scenes/Bench.scene.json)
#include "bench/GeneratedScene.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {
double CpuMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Milliseconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

rusage Usage() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage;
}
} // namespace

int main(int argc, char** argv) {
    using namespace locura;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
        return 2;
    }
    Log::SetPrintToStdout(false);
    World world;
    SceneManager::SetContentDir(argv[1]);
    const rusage before = Usage();
    const double cpuStart = CpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = SceneManager::LoadSceneNow("Bench");
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    const double cpu = CpuMilliseconds() - cpuStart;
    const rusage after = Usage();
    if (!loaded) {
        std::fprintf(stderr, "the generated scene did not load\n");
        return 1;
    }
    std::printf("%.3f %.3f user %.1f sys %.1f faults %ld\n", took.count(), cpu,
                Milliseconds(after.ru_utime) - Milliseconds(before.ru_utime),
                Milliseconds(after.ru_stime) - Milliseconds(before.ru_stime), after.ru_minflt - before.ru_minflt);
    return 0;
}
