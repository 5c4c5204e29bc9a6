// The headless frame of the puzzle room as shipped in content/ (every component, physics and
// trigger volumes, sound clocks; no drawing), beside the test room's: the player standing at
// the start, in the madness corner (the zone acts every physics step, the clock spins, the
// drone plays), and in the study (the magnet pulls its tins, the keypad and note wait).
#include "bench/FramesStartingOver.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <string>

namespace {
using namespace locura;

constexpr float kDt = 1.0f / 60.0f;

struct Place {
    const char* label;
    glm::vec3 position;
    bool inStudy;
};
const Place kPlaces[] = {
    {"start", {1, 0.05f, -2.5f}, false},
    {"madness corner", {1.2f, 0.05f, 2.3f}, false},
    {"study", {1, 0.05f, 13.5f}, true},
};

/// By scene-file id, inactive objects too.
SceneObject* FindById(const World& world, const std::string& id) {
    SceneObject* found = nullptr;
    world.ForEachObject([&](SceneObject& o) {
        if (!found && o.FileId() == id) found = &o;
    });
    return found;
}

/// Loads the room and puts the player at `place`; "" or why not.
std::string StartRoom(World& world, const Place& place) {
    Log::SetPrintToStdout(false);
    Audio::ResetSettings();  // the silent clock: no sound card is measured
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    if (!SceneManager::LoadSceneNow("PuzzleRoom")) return "the puzzle room does not load";
    SceneObject* player = world.FindWithTag("Player");
    SceneObject* study = FindById(world, "study");
    SceneObject* bedroom = FindById(world, "bedroom");
    if (!player || !study || !bedroom) return "the puzzle room lacks its player or sections";
    study->SetActive(place.inStudy);
    bedroom->SetActive(!place.inStudy);
    player->GetTransform().SetPosition(place.position);
    for (int i = 0; i < 10; ++i) world.Step(kDt);
    return "";
}

void BM_HeadlessFrameOfThePuzzleRoom(benchmark::State& state) {
    // Madness ends a stay in the corner within some seconds: start over every five seconds.
    constexpr int kFramesPerRun = 300;
    const Place& place = kPlaces[state.range(0)];
    World world;
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    bench::StepFramesStartingOver(state, world, kFramesPerRun, [&] { return StartRoom(world, place); }, kDt);
    state.SetLabel(place.label);
}
BENCHMARK(BM_HeadlessFrameOfThePuzzleRoom)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
