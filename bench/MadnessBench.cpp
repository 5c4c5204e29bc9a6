// The per-frame cost of one player's madness and sound components: LocuraSystem,
// PlayerSoundController, PlayerSoundCorre and the FootstepPlayer of a walking body, on the
// virtual sound backend, at a madness in each of the three sound bands. The empty frame of the
// same World is the baseline to subtract.
#include "engine/agents/FootstepPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/MisScripts/Player/PlayerSoundCorre.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "game/MisScripts/Sonidos Player/PlayerSoundController.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace locura;

constexpr float kDt = 1.0f / 60;

// Shifts the body 0.025 units each frame, which at kDt is 1.5 units a second, so the player counts
// as walking during the whole measurement.
struct BenchWalker : Component {
    void OnFrame() override { GetTransform().Translate({0.025f, 0, 0}); }
};

// A mono sine of amplitude 0.3 that advances 0.05 radians a sample, about 175 Hz at this rate. The
// length is cut to whole samples: 2.0 seconds give 44,100.
AudioClipPtr Tone(const std::string& name, double seconds) {
    const int rate = 22050;
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    return AudioClip::FromSamples(name, std::move(samples), 1, rate);
}

// Each clip gets its own samples and a numbered name, so "step" with a count of 4 gives step0 to
// step3.
std::vector<AudioClipPtr> Tones(const std::string& prefix, int count, double seconds) {
    std::vector<AudioClipPtr> out;
    for (int i = 0; i < count; ++i) out.push_back(Tone(prefix + std::to_string(i), seconds));
    return out;
}

void MakePlayer(World& world, float madness) {
    SceneObject* player = world.CreateObject("Player");
    player->AddComponent<BenchWalker>();
    // Neither source starts by itself; what is heard is left to the components that share its
    // object.
    player->AddComponent<AudioSource>()->playOnAwake = false;
    auto* feet = player->AddComponent<FootstepPlayer>();
    feet->footstepClips = Tones("step", 4, 0.4);
    auto* locura = player->AddComponent<LocuraSystem>();
    locura->locuraActual = madness;
    locura->locuraIncremento = 0;  // the rise runs every second but never reaches the death
    auto* voice = player->AddComponent<PlayerSoundController>();
    // The voice gets the same LocuraSystem whose madness was set above, so both work from one
    // value.
    voice->locuraSystem = locura;
    voice->breathingSounds = Tones("breath", 4, 2.0);
    voice->locuraSounds = Tones("madness", 3, 4.5);
    voice->locuraSoundsFuertes = Tones("strong", 3, 4.5);
    // The running sounds sit on a second object with an AudioSource of their own, apart from the
    // one on the player.
    SceneObject* run = world.CreateObject("SonidosCorrer");
    run->AddComponent<AudioSource>()->playOnAwake = false;
    auto* corre = run->AddComponent<PlayerSoundCorre>();
    corre->sonidosRunning = Tones("run", 3, 2.5);
}

void BM_MadnessPlayerFrame(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    // A fixed seed makes the random choices repeat from run to run, so timings stay comparable.
    Random::Seed(1);
    World world;
    MakePlayer(world, static_cast<float>(state.range(0)));
    // Two seconds of play pass before timing, which keeps the start of the components and their
    // first sounds out of the result.
    for (int i = 0; i < 120; ++i) world.Step(kDt);
    for (auto _ : state) world.Step(kDt);
    // An inverted rate is time per iteration, held in seconds: 3,000 frames in 0.006 s give
    // 0.000002.
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(0) < 50 ? "breathing" : state.range(0) < 80 ? "madness" : "strong madness");
}
// One madness for each label above: 20 is below 50, 60 is below 80, and 90 falls in the last band.
BENCHMARK(BM_MadnessPlayerFrame)->Arg(20)->Arg(60)->Arg(90);

void BM_MadnessEmptyFrame(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    // The first step is taken untimed, so one-off work of a new World does not count towards the
    // baseline.
    world.Step(kDt);
    for (auto _ : state) world.Step(kDt);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MadnessEmptyFrame);

} // namespace
