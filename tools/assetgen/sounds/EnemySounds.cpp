// The enemies: a growling breath loop, heavy and light footsteps, the warning hiss heard near
// one, the attack shriek, the death groan, the gnome's giggle and the plush toy's counting
// chimes. Everything sits above 300 Hz where it matters, so a phone speaker plays it.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <cmath>
#include <string>

namespace locura::assetgen {

namespace {

constexpr double kPhoneFloorHz = 300.0;

// A throat too big for a person: a slow rasping in-and-out with a buzz under it.
Buffer EnemyBreath(Rng& rng) {
    const double period = 2.8;
    Buffer breath = Silence(period + 0.6);
    for (int phase = 0; phase < 2; ++phase) {
        const double start = phase == 0 ? 0.05 : 1.35;
        const double length = phase == 0 ? 1.15 : 1.35;
        const Envelope level{{0.0, 0.0}, {0.3 * length, 1.0}, {0.8 * length, 0.7}, {length, 0.0}};
        const double f0 = phase == 0 ? 62.0 : 55.0;
        Buffer rasp = Speak(rng, length, 1.1, 0.08, [&](double t) {
            VoiceState state;
            state.f0 = f0 * (1.0 + 0.05 * std::sin(2.0 * kPi * 3.0 * t));
            state.voiced = 0.45 * level.At(t);
            state.noise = 1.3 * level.At(t);
            state.formants = Breathy(Scaled(Vowel(phase == 0 ? 'o' : 'a'), 0.78), 1.6);
            return state;
        });
        MixAt(breath, rasp, start);
    }
    HighPass(breath, kPhoneFloorHz);
    CrossfadeLoop(breath, Frames(period));
    return breath;
}

// A step: the heel's thud through a floorboard, and the scrape of something dragged.
Buffer EnemyStep(Rng& rng, double weight) {
    Buffer step = Silence(0.5);
    MixAt(step, Strike(rng, Spread(rng, {{380.0, 0.08, 1.0}, {720.0, 0.05, 0.6}, {1300.0, 0.03, 0.3}}, 0.1), 0.004,
                       2500.0 + 1500.0 * (1.0 - weight), 0.3),
          0.0, static_cast<float>(0.6 + 0.4 * weight));
    MixAt(step, NoiseBurst(rng, 0.25, 0.18, 600.0, 3500.0), 0.03, static_cast<float>(0.35 * weight));
    HighPass(step, kPhoneFloorHz);
    return step;
}

// Near an enemy: a hiss that swells and a whisper inside it.
Buffer Warning(Rng& rng) {
    Buffer hiss = Silence(1.8);
    MixAt(hiss, NoiseBurst(rng, 1.6, 1.4, 1500.0, 7000.0), 0.0, 0.35f);
    for (size_t i = 0; i < hiss.size(); ++i) hiss[i] *= std::min(1.0f, static_cast<float>(Seconds(i) / 0.6));
    MixAt(hiss, Whisper(rng, 1.3, 0.9), 0.2, 0.9f);
    AddReverb(hiss, 0.6, 0.5, 0.3f, 1.0f, 0.4);
    HighPass(hiss, kPhoneFloorHz);
    return hiss;
}

// The attack: a throaty roar that breaks into a shriek.
Buffer Attack(Rng& rng) {
    const double length = 1.4;
    const Envelope pitch{{0.0, 140.0}, {0.25, 320.0}, {0.8, 520.0}, {length, 300.0}};
    const Envelope level{{0.0, 0.0}, {0.04, 1.0}, {1.0, 0.85}, {length, 0.0}};
    Buffer roar = Speak(rng, length, 0.8, 0.06, [&](double t) {
        VoiceState state;
        state.f0 = pitch.At(t);
        state.voiced = level.At(t);
        state.noise = 0.9 * level.At(t);
        state.formants = Scaled(Vowel('a'), 0.9);
        return state;
    });
    for (float& s : roar) s = SoftClip(s, 2.5f);
    AddReverb(roar, 0.5, 0.5, 0.2f, 1.0f, 0.3);
    HighPass(roar, kPhoneFloorHz);
    return roar;
}

// The death: a groan that sinks and gurgles out.
Buffer Death(Rng& rng) {
    const double length = 2.2;
    const Envelope pitch{{0.0, 210.0}, {0.6, 170.0}, {length, 70.0}};
    const Envelope level{{0.0, 0.0}, {0.08, 1.0}, {1.4, 0.6}, {length, 0.0}};
    SmoothRandom gurgle(rng, 14.0, 0.4, 1.0);
    Buffer groan = Speak(rng, length, 1.0, 0.09, [&](double t) {
        VoiceState state;
        state.f0 = pitch.At(t);
        state.voiced = level.At(t) * (t > 1.0 ? gurgle.Next() : 1.0f);
        state.noise = 0.7 * level.At(t);
        state.formants = Blend(Vowel('o'), Vowel('u'), t / length);
        return state;
    });
    AddReverb(groan, 0.55, 0.5, 0.25f, 1.0f, 0.5);
    HighPass(groan, kPhoneFloorHz);
    return groan;
}

// The gnome: a small, quick giggle.
Buffer Giggle(Rng& rng) {
    const double length = 1.1;
    Buffer giggle = Speak(rng, length, 0.9, 0.05, [&](double t) {
        VoiceState state;
        const double syllable = std::fmod(t * 7.0, 1.0);
        const double on = t < 0.95 && syllable < 0.55 ? std::sin(kPi * syllable / 0.55) : 0.0;
        state.f0 = 420.0 - 90.0 * t;
        state.voiced = on;
        state.noise = 0.5 * on;
        state.formants = Scaled(Vowel('i'), 1.45);
        return state;
    });
    HighPass(giggle, kPhoneFloorHz);
    return giggle;
}

// The plush toy counts with a music-box chime, each a step lower.
Buffer Chime(Rng& rng, int index) {
    const double base = 1320.0 / std::pow(1.189, index);
    return Strike(rng, {{base, 1.2, 1.0}, {2.76 * base, 0.5, 0.35}, {5.4 * base, 0.25, 0.15}}, 0.002, 9000.0, 1.2);
}

}  // namespace

void AddEnemySounds(Catalogue& sounds) {
    sounds.push_back({"enemy_breath", "enemy's own AudioSource: its breath (loop)", true, -6.0, EnemyBreath});
    for (int i = 1; i <= 3; ++i) {
        sounds.push_back({"enemy_step_heavy_" + std::to_string(i), "enemy FootstepPlayer: a big body", false, -4.0,
                          [](Rng& rng) { return EnemyStep(rng, 1.0); }});
        sounds.push_back({"enemy_step_light_" + std::to_string(i), "enemy FootstepPlayer: a small body", false, -6.0,
                          [](Rng& rng) { return EnemyStep(rng, 0.3); }});
    }
    sounds.push_back({"enemy_warning", "EnemyAviso.audioAviso", false, -3.0, Warning});
    sounds.push_back({"enemy_attack", "VerificarAtaque.audioAtaque", false, -1.0, Attack});
    sounds.push_back({"enemy_death", "EnemyAI.deathClip", false, -2.0, Death});
    sounds.push_back({"gnome_giggle", "DuendeAviso.sonidosAviso", false, -3.0, Giggle});
    for (int i = 1; i <= 3; ++i)
        sounds.push_back({"plush_count_" + std::to_string(i), "ActivandoPeluche.sonidosConteo, in order", false, -3.0,
                          [i](Rng& rng) { return Chime(rng, i - 1); }});
}

}  // namespace locura::assetgen
