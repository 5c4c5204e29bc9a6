// Whole frames of the game's test room as shipped in content/: a headless frame (logic,
// physics, sound clocks; no drawing), a drawn frame at 1280 x 720 with the interface on top
// (software Mesa under Xvfb, or SDL's off-screen driver), and start-up to the first drawn
// frame. The drawn ones are skipped when no GL context can be had.
#include "bench/FramesStartingOver.h"
#include "engine/app/SdlBackend.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiOverlay.h"

#include "tests/support/DrawingWindow.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
using namespace locura;

constexpr const char* kRoom = "TestRoom";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kDt = 1.0f / 60.0f;

/// "" once the room is loaded, else why not.
std::string LoadRoomNow() {
    Log::SetPrintToStdout(false);
    Audio::ResetSettings();  // the silent clock: no sound card is measured
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    return SceneManager::LoadSceneNow(kRoom) ? "" : "the test room does not load";
}

bool LoadRoom(benchmark::State& state) {
    const std::string error = LoadRoomNow();
    if (!error.empty()) state.SkipWithError(error.c_str());
    return error.empty();
}

void Touch(InputEvent::Kind kind, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.finger = 0;
    e.x = x;
    e.y = y;
    Input::QueueEvent(e);
}

std::unique_ptr<app::SdlBackend> OpenWindow(benchmark::State& state) {
    std::string error;
    auto backend = test::OpenDrawingWindow(kWidth, kHeight, error);
    if (!backend) state.SkipWithError(("no GL context: " + error).c_str());
    return backend;
}

void AttachDrawing(World& world, app::SdlBackend& backend) { test::AttachDrawing(world, backend, kWidth, kHeight); }


/// Loads the room and plays its first second; `walking`: a finger then holds the joystick
/// forward. "" when it went so, else why not.
std::string StartRoom(World& world, bool walking) {
    Touch(InputEvent::Kind::TouchUp, 260, 410);  // a finger from the run before lets go first
    world.Step(kDt);
    if (std::string error = LoadRoomNow(); !error.empty()) return error;
    for (int i = 0; i < 30; ++i) world.Step(kDt);
    if (!walking) return "";
    SceneObject* player = world.FindWithTag("Player");
    if (!player) return "the test room has no player";
    const glm::vec3 start = player->GetTransform().Position();
    // The joystick's place on the default 1920 x 1080 screen.
    Touch(InputEvent::Kind::TouchDown, 260, 260);
    world.Step(kDt);
    Touch(InputEvent::Kind::TouchMove, 260, 410);
    for (int i = 0; i < 30; ++i) world.Step(kDt);
    return glm::distance(player->GetTransform().Position(), start) > 0.1f ? "" : "the joystick does not move the player";
}

/// Arg 0: the player stands still; 1: walks forward. The madness meter ends a run after some
/// tens of seconds, so the room starts over (outside the timing) every ten seconds of play.
void BM_HeadlessFrameOfTheTestRoom(benchmark::State& state) {
    constexpr int kFramesPerRun = 600;
    const bool walking = state.range(0) == 1;
    World world;
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    bench::StepFramesStartingOver(state, world, kFramesPerRun, [&] { return StartRoom(world, walking); }, kDt);
    state.SetLabel(walking ? "walking" : "standing");
}
BENCHMARK(BM_HeadlessFrameOfTheTestRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawnFrameOfTheTestRoom(benchmark::State& state) {
    auto backend = OpenWindow(state);
    if (!backend) return;
    World world;
    AttachDrawing(world, *backend);
    if (!LoadRoom(state)) return;
    for (int i = 0; i < 5; ++i) world.Step(kDt);  // shaders, GPU copies and glyphs made outside the timing
    SDL_GL_SwapWindow(backend->Window());
    for (auto _ : state) {
        world.Step(kDt);
        SDL_GL_SwapWindow(backend->Window());  // the picture is only done once it is shown
    }
    state.SetLabel(backend->ContextDescription());
}
BENCHMARK(BM_DrawnFrameOfTheTestRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StartupToFirstDrawnFrameOfTheTestRoom(benchmark::State& state) {
    for (auto _ : state) {
        auto backend = OpenWindow(state);
        if (!backend) return;
        World world;
        AttachDrawing(world, *backend);
        if (!LoadRoom(state)) return;
        world.Step(kDt);
        SDL_GL_SwapWindow(backend->Window());
    }
}
BENCHMARK(BM_StartupToFirstDrawnFrameOfTheTestRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
