// What madness sounds like: whispering voices over a dissonant drone, in two strengths (the
// "madness" and the "strong madness" bands of the player's sounds), and the cold wind of an
// enemy death.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace locura::assetgen {

namespace {

// The madness clips play back to back, so every one has the same length and starts and ends
// with the drone sounding.
constexpr double kMadnessSeconds = 3.6;

// A buzzing tone whose pitch wanders a little and whose brightness breathes slowly.
Buffer DroneVoice(Rng& rng, double seconds, double frequency, double brightest) {
    Buffer out(Frames(seconds), 0.0f);
    GlottalSource buzz(1.1, 1.6 * brightest);
    SmoothRandom detune(rng, 0.25, -0.006, 0.006);
    SmoothRandom cutoff(rng, 0.18, 250.0, brightest);
    Svf tone;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i % 32 == 0) {
            tone.Set(cutoff.Next(), 2.2);
        } else {
            cutoff.Next();
        }
        out[i] = tone.LowPass(buzz.Next(frequency * (1.0 + detune.Next())));
    }
    return out;
}

// Breath blown across a bottle: noise through narrow resonances that drift.
Buffer HollowAir(Rng& rng, double seconds, double root) {
    Buffer out(Frames(seconds), 0.0f);
    PinkNoise pink;
    Svf pipes[3];
    SmoothRandom drift[3] = {SmoothRandom(rng, 0.1, 0.97, 1.03), SmoothRandom(rng, 0.13, 0.97, 1.03),
                             SmoothRandom(rng, 0.07, 0.97, 1.03)};
    static constexpr double kHarmonics[] = {3.0, 5.0, 7.0};
    for (size_t i = 0; i < out.size(); ++i) {
        const float source = pink.Next(rng);
        float sum = 0.0f;
        for (int p = 0; p < 3; ++p) {
            const float drifted = drift[p].Next();
            if (i % 32 == 0) {
                pipes[p].Set(root * kHarmonics[p] * drifted, 18.0);
            }
            sum += pipes[p].BandPass(source);
        }
        out[i] = sum;
    }
    return out;
}

// Dissonant drone; strength 0..1 adds clashing intervals, a shrill beating tone, a pounding
// pulse and tremolo.
Buffer Drone(Rng& rng, double seconds, double strength) {
    const double root = rng.Range(98.0, 123.0);
    Buffer drone = Silence(seconds);
    MixAt(drone, DroneVoice(rng, seconds, root, 700.0 + 900.0 * strength), 0.0, 1.0f);
    MixAt(drone, DroneVoice(rng, seconds, root * 1.5, 600.0 + 700.0 * strength), 0.0, 0.5f);
    MixAt(drone, HollowAir(rng, seconds, root), 0.0, 2.5f);
    if (strength > 0.5) {
        MixAt(drone, DroneVoice(rng, seconds, root * 1.059, 900.0 + 1500.0 * strength), 0.0, 0.7f);
        MixAt(drone, DroneVoice(rng, seconds, root * 1.414, 900.0 + 1500.0 * strength), 0.0, 0.6f);
        // Two high tones a beat apart: the ringing in the ears.
        const double shrill = rng.Range(1650.0, 1900.0);
        const double beat = rng.Range(5.0, 9.0);
        for (size_t i = 0; i < drone.size(); ++i) {
            const double t = Seconds(i);
            const double swell = 0.5 - 0.5 * std::cos(2.0 * kPi * t / seconds);
            drone[i] += static_cast<float>(0.05 * strength * swell *
                                           (std::sin(2.0 * kPi * shrill * t) + std::sin(2.0 * kPi * (shrill + beat) * t)));
        }
        const double period = rng.Range(0.62, 0.78);
        for (double t = rng.Range(0.0, 0.3); t < seconds - 0.3; t += period) {
            MixAt(drone, Thump(rng, 0.4, 60.0, 42.0, 0.25), t, 1.2f);
        }
    }
    const double tremoloRate = rng.Range(4.5, 7.0);
    const double depth = 0.35 * strength;
    for (size_t i = 0; i < drone.size(); ++i) {
        drone[i] *= static_cast<float>(1.0 - depth * (0.5 + 0.5 * std::sin(2.0 * kPi * tremoloRate * Seconds(i))));
    }
    drone.resize(Frames(seconds));
    return drone;
}

// Several whispering voices, some near and clear, some farther off and duller.
Buffer Voices(Rng& rng, double seconds, int count, double nearness) {
    Buffer voices = Silence(seconds);
    for (int v = 0; v < count; ++v) {
        const double scale = rng.Range(0.9, 1.2);
        const double offset = rng.Range(0.0, 0.6);
        Buffer voice = Whisper(rng, seconds - offset, scale);
        const bool near = rng.Uniform() < nearness;
        if (!near) {
            LowPass(voice, rng.Range(2200.0, 3500.0));
        }
        MixAt(voices, voice, offset, static_cast<float>(near ? 1.0 : 0.55) * static_cast<float>(rng.Range(0.7, 1.0)));
    }
    voices.resize(Frames(seconds));
    return voices;
}

Buffer WhispersOnly(Rng& rng, double seconds, int count) {
    Buffer whispers = Voices(rng, seconds, count, 0.6);
    AddReverb(whispers, 0.5, 0.5, 0.3f, 1.0f, 0.3);
    return whispers;
}

Buffer Madness(Rng& rng, double strength) {
    const double seconds = kMadnessSeconds;
    Buffer madness = Drone(rng, seconds, strength);
    NormalizePeak(madness, strength > 0.5 ? -6.0 : -9.0);
    const int voices = strength > 0.5 ? 4 : 2;
    Buffer whispers = Voices(rng, seconds, voices, strength > 0.5 ? 0.75 : 0.4);
    NormalizePeak(whispers, -3.0);
    MixAt(madness, whispers, 0.0, 1.0f);
    // The room rings on inside the clip: the next clip starts where this one ends.
    AddReverb(madness, 0.7, 0.4, 0.35f, 1.0f, 0.0);
    FadeEdges(madness, 0.04, 0.04);
    return madness;
}

// Cold wind: a low rumble, two howling resonances that gust and whistle, and icy hiss.
Buffer ColdWind(Rng& rng) {
    const double loop = 6.0;
    const double crossfade = 1.0;
    Buffer wind(Frames(loop + crossfade), 0.0f);
    BrownNoise brown;
    PinkNoise pink;
    Svf rumble, howl, whistle, hiss;
    rumble.Set(160.0, 0.7);
    hiss.Set(3200.0, 0.7);
    SmoothRandom gust(rng, 0.45, 0.0, 1.0);
    SmoothRandom howlWander(rng, 0.6, -1.0, 1.0);
    SmoothRandom whistleWander(rng, 0.9, -1.0, 1.0);
    for (size_t i = 0; i < wind.size(); ++i) {
        const float strength = std::pow(gust.Next(), 1.5f);  // long lulls, sudden gusts
        const float wander = howlWander.Next();
        const float whistleDrift = whistleWander.Next();
        if (i % 16 == 0) {
            howl.Set(330.0 + 420.0 * strength + 60.0 * wander, 9.0);
            whistle.Set(1050.0 + 650.0 * strength + 120.0 * whistleDrift, 22.0);
        }
        const float white = rng.Noise();
        const float pinkSample = pink.Next(rng);
        const float low = 0.2f * rumble.LowPass(brown.Next(rng)) * (0.5f + 0.5f * strength);
        const float moan = 15.0f * howl.BandPass(pinkSample) * (0.2f + strength);
        const float thin = 4.0f * whistle.BandPass(white) * strength;
        const float ice = 0.08f * hiss.HighPass(white) * (0.3f + strength);
        wind[i] = low + moan + thin + ice;
    }
    CrossfadeLoop(wind, Frames(loop));
    return wind;
}

// The hum of a madness zone, one seamless loop. A raising zone clashes and whispers; a lowering
// zone is a soft open fifth. Both sit above 300 Hz so a phone speaker carries them.
Buffer ZoneDrone(Rng& rng, bool raising) {
    const double loop = 4.0;
    const double crossfade = 0.8;
    const double seconds = loop + crossfade;
    const double root = raising ? rng.Range(233.0, 262.0) : rng.Range(294.0, 330.0);
    Buffer drone = Silence(seconds);
    MixAt(drone, DroneVoice(rng, seconds, root, raising ? 2400.0 : 1200.0), 0.0, 1.0f);
    MixAt(drone, DroneVoice(rng, seconds, root * 1.5, raising ? 2000.0 : 1000.0), 0.0, 0.6f);
    MixAt(drone, HollowAir(rng, seconds, root / 2), 0.0, 2.0f);
    if (raising) {
        MixAt(drone, DroneVoice(rng, seconds, root * 1.059, 2600.0), 0.0, 0.7f);
        Buffer whispers = Voices(rng, seconds, 3, 0.5);
        NormalizePeak(whispers, -8.0);
        MixAt(drone, whispers, 0.0, 1.0f);
    }
    HighPass(drone, 280.0);
    AddReverb(drone, 0.6, 0.5, 0.3f, 1.0f, 0.0);
    CrossfadeLoop(drone, Frames(loop));
    return drone;
}

std::string Numbered(const char* stem, int index) {
    return std::string(stem) + "_" + std::to_string(index);
}

}  // namespace

void AddMadnessSounds(Catalogue& sounds) {
    sounds.push_back({"whispers_1", "whispering voices (madness zones, scares)", false, -2.0,
                      [](Rng& rng) { return WhispersOnly(rng, 3.2, 3); }});
    sounds.push_back({"whispers_2", "one close whisper", false, -2.0, [](Rng& rng) { return WhispersOnly(rng, 2.4, 1); }});
    for (int i = 1; i <= 3; ++i) {
        sounds.push_back({Numbered("madness", i), "PlayerSoundController.locuraSounds (played back to back)", false,
                          -3.0, [](Rng& rng) { return Madness(rng, 0.3); }});
    }
    for (int i = 1; i <= 3; ++i) {
        sounds.push_back({Numbered("madness_strong", i),
                          "PlayerSoundController.locuraSoundsFuertes (played back to back)", false, -1.0,
                          [](Rng& rng) { return Madness(rng, 1.0); }});
    }
    sounds.push_back({"wind_cold", "PlayerSoundController.frioMuerte (loop)", true, -1.0, ColdWind});
    sounds.push_back({"zone_madness_drone", "LocuraAffect.audioIncremento: the clashing hum of a raising zone (loop)",
                      true, -3.0, [](Rng& rng) { return ZoneDrone(rng, true); }});
    sounds.push_back({"zone_calm_drone", "LocuraAffect.audioDecremento: the soft hum of a lowering zone (loop)", true,
                      -4.0, [](Rng& rng) { return ZoneDrone(rng, false); }});
}

}  // namespace locura::assetgen
