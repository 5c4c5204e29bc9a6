// Footsteps on four floors (wood, concrete, gravel, metal grating), four variants each, for
// the footstep player's clip list: a heel strike, then the roll onto the toe.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <cmath>
#include <string>

namespace locura::assetgen {

namespace {

// Used by all four floors. The creaking board is variant 3, so a smaller count than that would
// leave the wooden floor without a creak.
constexpr int kVariants = 4;

// Tiny stones knocking together: many short clicks in a burst that thins out.
void AddCrunch(Rng& rng, Buffer& target, double at, double seconds, int grains, float level) {
    for (int g = 0; g < grains; ++g) {
        const double spread = rng.Uniform();
        // Squaring pulls the grains forward: a draw of 0.5 lands at a quarter of the time, 0.03 s
        // into a 0.12 s crunch, so half of the grains fall in the first quarter.
        const double when = at + seconds * spread * spread;  // dense at the start
        const double pitch = rng.Range(900.0, 4000.0);
        // The squared draw makes most grains quiet, and the second factor weakens the late ones: a
        // grain at the start can reach 1.0, one at the very end only 0.4.
        const double loudness = std::pow(rng.Range(0.2, 1.0), 2.0) * (1.0 - 0.6 * spread);
        Buffer grain = NoiseBurst(rng, 0.012, rng.Range(0.002, 0.006), 0.7 * pitch, 1.4 * pitch);
        MixAt(target, grain, when, level * static_cast<float>(loudness));
    }
}

// Grit under a shoe on stone: a few scattered sharp ticks.
void AddGrit(Rng& rng, Buffer& target, double at, double seconds, int ticks, float level) {
    for (int i = 0; i < ticks; ++i) {
        const double pitch = rng.Range(3000.0, 6500.0);
        // Unlike the crunch, the ticks are spread evenly over the time, because grit is scattered
        // rather than collapsing under the foot.
        MixAt(target, NoiseBurst(rng, 0.006, 0.002, 0.8 * pitch, 1.3 * pitch), at + rng.Range(0.0, seconds),
              level * static_cast<float>(rng.Range(0.3, 1.0)));
    }
}

Buffer ConcreteStep(Rng& rng) {
    Buffer step = Silence(0.36);
    const double toe = rng.Range(0.06, 0.1);
    // One force for heel and toe, so a step is firm or soft as a whole. The grit keeps its own
    // level.
    const float force = static_cast<float>(rng.Range(0.85, 1.0));
    MixAt(step, NoiseBurst(rng, 0.12, rng.Range(0.03, 0.04), 150.0, rng.Range(2800.0, 3800.0)), 0.005, 0.8f * force);
    MixAt(step, Thump(rng, 0.15, rng.Range(120.0, 140.0), 85.0, 0.05), 0.005, 0.6f * force);
    // Six to eleven ticks, starting just after the heel lands.
    AddGrit(rng, step, 0.01, 0.05, 6 + rng.Index(6), 0.25f);
    Buffer scuff = NoiseBurst(rng, 0.09, rng.Range(0.035, 0.05), 1200.0, 6000.0);
    // The 12 ms rise takes the attack off the scuff, so the toe sounds like a roll and not like a
    // second heel.
    FadeEdges(scuff, 0.012, 0.0);
    MixAt(step, scuff, 0.005 + toe, 0.3f * force);
    MixAt(step, Thump(rng, 0.1, 110.0, 80.0, 0.035), 0.005 + toe, 0.25f * force);
    AddReverb(step, 0.25, 0.6, 0.12f, 1.0f, 0.0);
    return step;
}

Buffer WoodStep(Rng& rng, bool creaks) {
    Buffer step = Silence(0.36);
    // Spread once per step and used for both strikes: heel and toe land on the same board and must
    // share its pitches, while the next variant gets another board.
    const std::vector<Mode> board = Spread(rng,
                                           {{170.0, 0.12, 1.0},
                                            {310.0, 0.10, 0.7},
                                            {560.0, 0.08, 0.5},
                                            {980.0, 0.06, 0.35},
                                            {1650.0, 0.04, 0.2}},
                                           0.08);
    const double toe = rng.Range(0.07, 0.1);
    const float force = static_cast<float>(rng.Range(0.85, 1.0));
    MixAt(step, Strike(rng, board, 0.006, 2500.0, 0.35), 0.005, 1.0f * force);
    MixAt(step, Thump(rng, 0.2, 110.0, 70.0, 0.08), 0.005, 0.7f * force);
    MixAt(step, NoiseBurst(rng, 0.05, 0.02, 200.0, 3000.0), 0.005, 0.4f * force);  // the sole
    // The toe hits the board more softly and for a shorter time than the heel, but a little
    // brighter.
    MixAt(step, Strike(rng, board, 0.004, 3500.0, 0.25), 0.005 + toe, 0.45f * force);
    if (creaks) {
        // Rate and level both last 0.22 s. Started at 0.06 s, when the weight is already on the
        // board, the creak is over at 0.28 s, inside the 0.36 s step.
        const Envelope rate{{0.0, 90.0}, {0.22, 150.0}};
        const Envelope level{{0.0, 0.0}, {0.06, 1.0}, {0.22, 0.0}};
        Buffer creak = Creak(rng, rate, level, {{420.0, 0.03, 1.0}, {790.0, 0.025, 0.6}, {1320.0, 0.02, 0.4}}, 0.2);
        MixAt(step, creak, 0.06, 0.25f);
    }
    AddReverb(step, 0.2, 0.7, 0.08f, 1.0f, 0.0);
    return step;
}

Buffer GravelStep(Rng& rng) {
    Buffer step = Silence(0.36);
    const double toe = rng.Range(0.09, 0.12);
    MixAt(step, NoiseBurst(rng, 0.12, 0.05, 80.0, 700.0), 0.005, 0.45f);
    // 45 to 69 grains for the heel, then 20 to 34 quieter ones for the toe. The latest possible
    // grain ends near 0.22 s, well within the buffer. No reverb follows, as this floor is
    // outdoors.
    AddCrunch(rng, step, 0.005, 0.12, 45 + rng.Index(25), 0.7f);
    AddCrunch(rng, step, 0.005 + toe, 0.08, 20 + rng.Index(15), 0.45f);
    return step;
}

// A loose grating: many inharmonic, short-lived partials, and a second knock as it settles.
std::vector<Mode> Grating(Rng& rng) {
    std::vector<Mode> modes;
    for (int m = 0; m < 10; ++m) {
        // A uniform exponent spreads the partials evenly over the octaves, not over the hertz: a
        // draw of 0.5 gives about 1342 Hz. Drawn evenly in hertz, most would crowd into the shrill
        // top.
        const double frequency = 300.0 * std::pow(20.0, rng.Uniform());  // 300 Hz .. 6 kHz
        modes.push_back({frequency, rng.Range(0.06, 0.22), rng.Range(0.3, 1.0) * (1.0 - 0.05 * m)});
    }
    return modes;
}

Buffer MetalStep(Rng& rng) {
    Buffer step = Silence(0.45);
    // Drawn once and struck three times, so the heel, the settling knock 12 to 20 ms later and the
    // toe all ring the same piece of metal.
    const std::vector<Mode> grating = Grating(rng);
    const double toe = rng.Range(0.08, 0.11);
    MixAt(step, Strike(rng, grating, 0.003, 5000.0, 0.35), 0.005, 0.6f);
    MixAt(step, Strike(rng, grating, 0.002, 4000.0, 0.3), 0.005 + rng.Range(0.012, 0.02), 0.3f);
    MixAt(step, Thump(rng, 0.2, 120.0, 80.0, 0.07), 0.005, 0.7f);
    MixAt(step, NoiseBurst(rng, 0.05, 0.02, 500.0, 5000.0), 0.005, 0.5f);
    MixAt(step, Strike(rng, grating, 0.002, 6000.0, 0.3), 0.005 + toe, 0.35f);
    AddReverb(step, 0.3, 0.5, 0.1f, 1.0f, 0.0);
    // Holds the step to 0.45 s whatever length the reverb leaves behind.
    step.resize(Frames(0.45));
    return step;
}

std::string Numbered(const char* stem, int index) {
    return std::string(stem) + "_" + std::to_string(index);
}

}  // namespace

void AddFootstepSounds(Catalogue& sounds) {
    // Counted from 1, so the names run from step_wood_1 to step_wood_4.
    for (int i = 1; i <= kVariants; ++i) {
        // The index is captured by value because the recipe is stored in the catalogue and
        // outlives this loop; a reference would dangle.
        sounds.push_back({Numbered("step_wood", i), "footstep player: wooden floors", false, -3.0,
                          [i](Rng& rng) { return WoodStep(rng, i == 3); }});
    }
    for (int i = 1; i <= kVariants; ++i) {
        // The recipe takes no index, so the four variants share the same code and differ only in
        // what they draw from the generator. The gravel and metal entries work the same way.
        sounds.push_back({Numbered("step_concrete", i), "footstep player: stone and concrete", false, -3.0, ConcreteStep});
    }
    for (int i = 1; i <= kVariants; ++i) {
        sounds.push_back({Numbered("step_gravel", i), "footstep player: gravel and earth outdoors", false, -3.0, GravelStep});
    }
    for (int i = 1; i <= kVariants; ++i) {
        sounds.push_back({Numbered("step_metal", i), "footstep player: metal grating and stairs", false, -3.0, MetalStep});
    }
}

}  // namespace locura::assetgen
