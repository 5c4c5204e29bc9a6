// Every level compiled into the content (a `levels/<Name>.level` source beside its scene), found
// when the binary starts, so a new level is measured without a line here: its headless frame
// with the player standing at the start, its scene load from the compiled file, its drawn frame
// at the start with the player's lamp on (draw calls, triangles and lights as counters), and the
// peak resident memory of the whole game running the largest level in a window.
#include "bench/FramesStartingOver.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "tests/support/DrawingWindow.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
using namespace locura;
namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

/// The compiled levels of the content, sorted.
std::vector<std::string> CompiledLevels() {
    std::vector<std::string> levels;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(LOCURA_CONTENT_DIR) / "levels", ec)) {
        if (entry.path().extension() != ".level") continue;
        const std::string name = entry.path().stem().string();
        if (fs::is_regular_file(fs::path(LOCURA_CONTENT_DIR) / "scenes" / (name + ".scene.json"), ec))
            levels.push_back(name);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

uintmax_t SceneFileSize(const std::string& level) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(LOCURA_CONTENT_DIR) / "scenes" / (level + ".scene.json"), ec);
    return ec ? 0 : size;
}

/// "" once `level` is loaded and has played a few frames, else why not.
std::string StartLevel(World& world, const std::string& level) {
    Log::SetPrintToStdout(false);
    Audio::ResetSettings();  // the silent clock: no sound card is measured
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    if (!SceneManager::LoadSceneNow(level)) return "\"" + level + "\" does not load";
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    return "";
}

void HeadlessFrame(benchmark::State& state, const std::string& level) {
    // Madness ends a long stay anywhere: start over every five seconds of play.
    constexpr int kFramesPerRun = 300;
    World world;
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    bench::StepFramesStartingOver(state, world, kFramesPerRun, [&] { return StartLevel(world, level); }, kDt);
}

void SceneLoad(benchmark::State& state, const std::string& level) {
    World world;
    if (std::string error = StartLevel(world, level); !error.empty()) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        if (!SceneManager::LoadSceneNow(level)) return state.SkipWithError("a later load failed");
    }
    state.counters["file_KB"] = static_cast<double>(SceneFileSize(level)) / 1024.0;
}

/// The player's lamp switched on, as a player who looks round with it sees the level.
bool LampOn(World& world) {
    SceneObject* player = world.FindWithTag("Player");
    Light* lamp = player ? player->GetComponentInChildren<Light>(true) : nullptr;
    if (lamp) lamp->SetEnabled(true);
    return lamp != nullptr;
}

/// A view deeper in than a level's start: the sections the way there shows and hides, where the
/// player stands and the point he faces.
struct LevelView {
    std::string name;
    std::string level;
    std::vector<std::string> shown, hidden;
    glm::vec3 at, towards;
};

// The busiest view of the first level's upper floor: the bedroom as its television wakes.
const std::vector<LevelView> kViews = {
    {"QuelvaBedroomTelevision", "Quelva", {"upstairs"}, {"Cocina"}, {3.63f, 3.081f, 18.35f}, {4.3f, 3.081f, 22.9f}},
};

/// The object named `name`, hidden ones included (a section waiting for the stairs).
SceneObject* Named(const World& world, const std::string& name) {
    SceneObject* found = nullptr;
    world.ForEachObject([&](SceneObject& o) {
        if (!found && o.Name() == name) found = &o;
    });
    return found;
}

/// Puts the player where `view` says, with its sections as the way there leaves them.
std::string GoTo(World& world, const LevelView& view) {
    for (const std::string& name : view.shown)
        if (SceneObject* o = Named(world, name)) o->SetActive(true);
        else return "no \"" + name + "\" to show";
    for (const std::string& name : view.hidden)
        if (SceneObject* o = Named(world, name)) o->SetActive(false);
        else return "no \"" + name + "\" to hide";
    SceneObject* player = world.FindWithTag("Player");
    if (!player) return "no player";
    player->GetTransform().SetPosition(view.at);
    player->GetTransform().LookAtPoint(view.towards);
    return "";
}

void DrawnFrameAt(benchmark::State& state, const std::string& level,
                  const std::function<std::string(World&)>& goTo) {
    std::string error;
    auto backend = test::OpenDrawingWindow(kWidth, kHeight, error);
    if (!backend) return state.SkipWithError(("no GL context: " + error).c_str());
    World world;
    GlRenderer& gl = test::AttachDrawing(world, *backend, kWidth, kHeight);
    if (error = StartLevel(world, level); !error.empty()) return state.SkipWithError(error.c_str());
    if (!LampOn(world)) return state.SkipWithError("the level's player has no lamp");
    if (goTo) {
        if (error = goTo(world); !error.empty()) return state.SkipWithError(error.c_str());
    }
    for (int i = 0; i < 20; ++i) world.Step(1.0f / 20.0f);  // past the fade-in; GPU copies made
    SDL_GL_SwapWindow(backend->Window());
    for (auto _ : state) {
        world.Step(kDt);
        SDL_GL_SwapWindow(backend->Window());  // the picture is only done once it is shown
    }
    state.counters["draw_calls"] = gl.Stats().drawCalls;
    state.counters["shadow_calls"] = gl.Stats().shadowDrawCalls;
    state.counters["interface_calls"] = gl.Stats().overlayDrawCalls;
    state.counters["triangles"] = gl.Stats().triangles;
    state.counters["lights"] = gl.Stats().lights;
    state.SetLabel(backend->ContextDescription());
}

void DrawnFrame(benchmark::State& state, const std::string& level) { DrawnFrameAt(state, level, nullptr); }

void DrawnFrameOfAView(benchmark::State& state, const LevelView& view) {
    DrawnFrameAt(state, view.level, [&view](World& world) { return GoTo(world, view); });
}

/// Peak resident memory, in kilobytes, of the game run in a window on `level` for `frames`
/// frames; negative when it did not end well.
long PeakResidentKilobytes(const std::string& level, const std::string& dataDir, int frames) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string binary = LOCURA_GAME_BINARY;
    const std::string count = std::to_string(frames);
    const char* argv[] = {binary.c_str(), "--scene", level.c_str(), "--frames", count.c_str(), "--screen", "1280x720",
                          "--data-dir", dataDir.c_str(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

void PeakMemoryOfAWindowedRun(benchmark::State& state, const std::string& level) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return state.SkipWithError("no display (start Xvfb and set DISPLAY)");
    const fs::path dataDir = fs::temp_directory_path() / ("locura-bench-rss-" + std::to_string(::getpid()));
    fs::create_directories(dataDir);
    long peak = 0;
    for (auto _ : state) {
        peak = PeakResidentKilobytes(level, dataDir.string(), 300);
        if (peak < 0) {
            state.SkipWithError("the game did not end its run");
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["scene_KB"] = static_cast<double>(SceneFileSize(level)) / 1024.0;
}

const bool kRegistered = [] {
    const std::vector<std::string> levels = CompiledLevels();
    for (const std::string& level : levels) {
        benchmark::RegisterBenchmark(("BM_HeadlessFrameOfTheLevel/" + level).c_str(), HeadlessFrame, level)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_SceneLoadOfTheLevel/" + level).c_str(), SceneLoad, level)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_DrawnFrameOfTheLevel/" + level).c_str(), DrawnFrame, level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    }
    for (const LevelView& view : kViews)
        benchmark::RegisterBenchmark(("BM_DrawnFrameOfTheLevel/" + view.name).c_str(), DrawnFrameOfAView, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    const auto largest = std::max_element(levels.begin(), levels.end(), [](const std::string& a, const std::string& b) {
        return SceneFileSize(a) < SceneFileSize(b);
    });
    if (largest != levels.end())
        benchmark::RegisterBenchmark(("BM_PeakMemoryOfAWindowedRun/" + *largest).c_str(), PeakMemoryOfAWindowedRun,
                                     *largest)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    return true;
}();

} // namespace
