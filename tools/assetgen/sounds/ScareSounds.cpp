// The jump scares' stingers: each hits at full level within its first few milliseconds (the
// fright lands on the frame the picture does), is built of dissonant, noisy partials above
// 300 Hz so a phone speaker carries it, and dies away quickly enough not to mask what follows.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <cmath>

namespace locura::assetgen {

namespace {

constexpr double kPhoneFloorHz = 300.0;

/// A cluster of close, beating partials gliding by `glide` (relative) over the sound, each
/// at full level from its first sample and ringing out in `t60`.
Buffer Cluster(Rng& rng, double seconds, const std::vector<double>& hz, double glide, double t60) {
    Buffer out = Silence(seconds);
    for (double f : hz) {
        const double phase0 = rng.Uniform();
        double phase = phase0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = Seconds(i);
            const double freq = f * (1.0 + glide * t / seconds);
            phase += freq / kSampleRate;
            const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
            out[i] += static_cast<float>(0.25 * saw * StrikeEnvelope(t, 0.002, t60));
        }
    }
    return out;
}

// The hit every scare leans on: a slam of noise and a shrieking cluster of strings.
Buffer Stinger(Rng& rng) {
    Buffer hit = Silence(2.2);
    MixAt(hit, NoiseBurst(rng, 0.5, 0.35, 400.0, 9000.0), 0.0, 0.9f);
    MixAt(hit, Cluster(rng, 2.2, {740.0, 784.0, 1046.0, 1109.0, 1480.0, 1568.0}, 0.04, 1.6), 0.0, 0.8f);
    MixAt(hit, Thump(rng, 0.6, 420.0, 320.0, 0.4), 0.0, 0.7f);
    for (float& s : hit) s = SoftClip(s, 1.8f);
    AddReverb(hit, 0.7, 0.4, 0.3f, 1.0f, 0.6);
    HighPass(hit, kPhoneFloorHz);
    return hit;
}

// The ghost: a voice that shrieks straight at the player over the slam.
Buffer GhostShriek(Rng& rng) {
    const double length = 1.8;
    const Envelope pitch{{0.0, 620.0}, {0.15, 880.0}, {1.2, 760.0}, {length, 540.0}};
    const Envelope level{{0.0, 1.0}, {1.1, 0.8}, {length, 0.0}};
    Buffer shriek = Speak(rng, length, 0.7, 0.09, [&](double t) {
        VoiceState state;
        state.f0 = pitch.At(t);
        state.voiced = level.At(t);
        state.noise = 0.8 * level.At(t);
        state.formants = Scaled(Vowel('a'), 1.25);
        return state;
    });
    for (float& s : shriek) s = SoftClip(s, 2.2f);
    Buffer out = Silence(length + 0.4);
    MixAt(out, NoiseBurst(rng, 0.3, 0.2, 600.0, 9000.0), 0.0, 0.8f);
    MixAt(out, shriek, 0.0, 0.9f);
    AddReverb(out, 0.6, 0.5, 0.25f, 1.0f, 0.4);
    HighPass(out, kPhoneFloorHz);
    return out;
}

// The television: a blast of static that swallows a distorted scream.
Buffer TvScream(Rng& rng) {
    const double length = 3.0;
    Buffer out = Silence(length);
    MixAt(out, NoiseBurst(rng, length, 2.6, 500.0, 8000.0), 0.0, 0.7f);
    MixAt(out, Cluster(rng, length, {523.0, 554.0, 1046.0, 1175.0}, -0.08, 2.2), 0.0, 0.6f);
    for (float& s : out) s = SoftClip(s, 2.5f);
    HighPass(out, kPhoneFloorHz);
    return out;
}

// The spider: a dry, fast scratching hiss that hits at once.
Buffer SpiderHiss(Rng& rng) {
    Buffer out = Silence(1.2);
    MixAt(out, NoiseBurst(rng, 1.0, 0.7, 2500.0, 9500.0), 0.0, 1.0f);
    MixAt(out, Cluster(rng, 1.2, {1900.0, 2010.0, 2690.0}, 0.1, 0.8), 0.0, 0.5f);
    HighPass(out, kPhoneFloorHz);
    return out;
}

}  // namespace

void AddScareSounds(Catalogue& sounds) {
    sounds.push_back({"scare_stinger", "jump scares: the slam and shriek of strings on the frame a scare shows",
                      false, -1.0, Stinger});
    sounds.push_back({"scare_ghost", "EnemigoScreamer.audioClipScream: a shriek straight at the player", false, -1.0,
                      GhostShriek});
    sounds.push_back({"scare_tv", "PantallaScreamer.audioScreen: a static blast with a scream inside", false, -1.0,
                      TvScream});
    sounds.push_back({"scare_spider", "the spider's drop: a dry, fast hiss", false, -1.5, SpiderHiss});
}

}  // namespace locura::assetgen
