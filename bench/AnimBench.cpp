// Animation costs per animator and frame: state machines that only test their transitions,
// and ones whose looping clip sets a float field and a colour element and fires an event.
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

namespace {
using namespace locura;

// kCurves names this type, its fields and Beat as text, matching the registration at the end of
// the file, so a rename has to reach all three places together.
struct BenchGlow : Component {
    float intensity = 0;
    glm::vec4 color{1};
    long beats = 0;
    void Beat() { ++beats; }
};

// RunAnimators never sets Go or Hit, so the timed frames pay for testing conditions rather than
// for changing state.
const char* kStateOnly = R"({ "format": "locura-animator/1",
  "parameters": [ { "name": "Go", "type": "bool" }, { "name": "Hit", "type": "trigger" } ],
  "layers": [ { "name": "Base", "states": [ { "name": "Idle" }, { "name": "Walk" }, { "name": "Hurt" } ],
    "transitions": [ { "from": "Idle", "to": "Walk", "conditions": [ { "param": "Go", "is": true } ] },
                     { "from": "*", "to": "Hurt", "conditions": [ { "param": "Hit", "is": "set" } ] } ] } ] })";

// One pass lasts 0.5 s, or 30 steps of 1/60 s, so Beat falls due about once per 30 frames in each
// animator. intensity ends where it began, while color.a falls from 1 to 0 and jumps back when the
// clip loops.
const char* kCurves = R"({ "format": "locura-animator/1",
  "layers": [ { "name": "Base", "states": [ { "name": "Pulse", "clip": { "length": 0.5, "loop": true,
    "curves": [ { "component": "BenchGlow", "field": "intensity", "keys": [[0, 0], [0.25, 1], [0.5, 0]] },
                { "component": "BenchGlow", "field": "color.a", "keys": [[0, 1], [0.5, 0]] } ],
    "events": [ { "time": 0.25, "call": "Beat" } ] } } ] } ] })";

void RunAnimators(benchmark::State& state, const char* controllerText) {
    Log::SetPrintToStdout(false);
    World world;
    std::string err;
    // Parsed once and shared by all n animators, so the timing holds no JSON work.
    auto controller = AnimatorController::Parse(Json::parse(controllerText), "bench", "", err);
    if (!controller) {
        state.SkipWithError(err.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject* o = world.CreateObject("a");
        o->AddComponent<BenchGlow>();
        o->AddComponent<Animator>()->SetController(controller);
    }
    // One untimed step keeps first-frame work out of the measurement.
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    // The inverted rate is measured time over iterations times n: 500 iterations of 1000 animators
    // in 0.05 s give 0.05 / 500000 s, or 100 ns each.
    state.counters["ns_per_animator"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AnimatorTransitionsOnly(benchmark::State& state) { RunAnimators(state, kStateOnly); }
BENCHMARK(BM_AnimatorTransitionsOnly)->Arg(1000)->Arg(10000);

void BM_AnimatorCurvesAndEvents(benchmark::State& state) { RunAnimators(state, kCurves); }
BENCHMARK(BM_AnimatorCurvesAndEvents)->Arg(1000)->Arg(10000);

} // namespace

LOCURA_REGISTER(BenchGlow) {
    c.Field("intensity", &BenchGlow::intensity);
    c.Field("color", &BenchGlow::color);
    c.Op("Beat", &BenchGlow::Beat);
}
