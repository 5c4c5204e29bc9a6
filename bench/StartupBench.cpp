// The whole game process from exec to its first drawn frame: `locura --frames 1` in a window,
// timed until the line it logs once that frame is shown ("Run ended after 1 frames"), so
// process start, libraries, window, GL context, shaders, sound device, scene load and the first
// frame's drawing all count and the tear-down does not. Needs a display (Xvfb will do).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;

/// Milliseconds from spawning the game to its first-frame line, or a negative number.
double StartToFirstFrame(const std::string& dataDir) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string binary = LOCURA_GAME_BINARY;
    const char* argv[] = {binary.c_str(), "--frames", "1", "--screen", "1280x720", "--data-dir", dataDir.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return -1;
    }
    double ms = -1;
    std::FILE* log = ::fdopen(out[0], "r");
    char line[1024];
    while (log && std::fgets(line, sizeof line, log)) {
        if (std::string(line).find("Run ended after 1 frames") == std::string::npos) continue;
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        break;
    }
    if (log) std::fclose(log);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void BM_ProcessStartToFirstDrawnFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display (start Xvfb and set DISPLAY)");
        return;
    }
    const fs::path dataDir = fs::temp_directory_path() / ("locura-bench-data-" + std::to_string(::getpid()));
    fs::create_directories(dataDir);
    for (auto _ : state) {
        const double ms = StartToFirstFrame(dataDir.string());
        if (ms < 0) {
            state.SkipWithError("the game did not log its first frame");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}
BENCHMARK(BM_ProcessStartToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
