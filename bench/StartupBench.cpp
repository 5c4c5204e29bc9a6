// The whole game process from exec to its first drawn frame: `locura --frames 1` in a window,
// timed until the line it logs once that frame is shown ("Run ended after 1 frames"), so
// process start, libraries, window, GL context, shaders, sound device, scene load and the first
// frame's drawing all count and the tear-down does not. Needs a display (Xvfb will do).
// The game is asked for its start-up times (LOCURA_STARTUP_TIMES), so each step of the way is
// reported too: milliseconds of wall time per step, averaged over the iterations.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

double MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Run {
    double ms = -1;                        // spawn to the first-frame line
    std::map<std::string, double> steps;   // step -> monotonic milliseconds
    double mainThreadCpu = 0;              // the game's main thread, up to the frame shown
};

/// "Start-up times: main 123.4/5.6 video ..." into its steps.
void ReadSteps(const std::string& line, Run& run) {
    std::istringstream words(line.substr(line.find(':') + 1));
    std::string step, times;
    while (words >> step >> times) {
        const auto slash = times.find('/');
        if (slash == std::string::npos) continue;
        run.steps[step] = std::atof(times.substr(0, slash).c_str());
        if (step == "shown") run.mainThreadCpu = std::atof(times.substr(slash + 1).c_str());
    }
}

std::vector<char*> EnvironmentWithStartupTimes(std::vector<std::string>& storage) {
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LOCURA_STARTUP_TIMES=", 0) != 0) storage.emplace_back(*e);
    storage.emplace_back("LOCURA_STARTUP_TIMES=1");
    std::vector<char*> pointers;
    for (std::string& s : storage) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

/// One start of the game; `ms` stays negative when it did not log its first frame.
Run StartToFirstFrame(const std::string& dataDir) {
    Run run;
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string binary = LOCURA_GAME_BINARY;
    const char* argv[] = {binary.c_str(), "--frames", "1", "--screen", "1280x720", "--data-dir", dataDir.c_str(), nullptr};
    std::vector<std::string> storage;
    std::vector<char*> env = EnvironmentWithStartupTimes(storage);
    const double start = MonotonicMilliseconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    run.steps["spawn"] = start;
    std::FILE* log = ::fdopen(out[0], "r");
    char line[4096];
    while (log && std::fgets(line, sizeof line, log)) {
        const std::string text(line);
        if (text.rfind("Start-up times:", 0) == 0) ReadSteps(text, run);
        if (run.ms < 0 && text.find("Run ended after 1 frames") != std::string::npos)
            run.ms = MonotonicMilliseconds() - start;
    }
    if (log) std::fclose(log);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.ms = -1;
    return run;
}

// Each counter is the wall time from the step before it; the names say what the step holds.
const std::pair<const char*, const char*> kSteps[] = {
    {"main", "to_main_ms"},             // exec, shared libraries, static registration
    {"video", "sdl_video_ms"},          // X connection, SDL's video start
    {"context", "window_gl_ms"},        // the window, the GL driver loaded, the context
    {"renderer", "renderer_ms"},        // the programs every frame uses
    {"sound", "sound_wait_ms"},         // waiting for the sound device's thread, if at all
    {"scene", "scene_ms"},              // the start-up scene's load
    {"shown", "first_frame_ms"},        // the first frame drawn and shown
};

void BM_ProcessStartToFirstDrawnFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (start Xvfb and set DISPLAY)");
        return;
    }
    const fs::path dataDir = fs::temp_directory_path() / ("locura-bench-data-" + std::to_string(::getpid()));
    fs::create_directories(dataDir);
    std::map<std::string, double> sums;
    double cpu = 0;
    int counted = 0;
    for (auto _ : state) {
        const Run run = StartToFirstFrame(dataDir.string());
        if (run.ms < 0) {
            state.SkipWithError("the game did not log its first frame");
            break;
        }
        state.SetIterationTime(run.ms / 1000);
        if (!run.steps.count("shown")) continue;  // a game without the start-up times line
        const char* previous = "spawn";
        for (const auto& [step, counter] : kSteps) {
            if (!run.steps.count(step)) continue;
            sums[counter] += run.steps.at(step) - run.steps.at(previous);
            previous = step;
        }
        cpu += run.mainThreadCpu;
        ++counted;
    }
    for (const auto& [counter, sum] : sums) state.counters[counter] = sum / counted;
    if (counted) state.counters["main_thread_cpu_ms"] = cpu / counted;
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}
BENCHMARK(BM_ProcessStartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
