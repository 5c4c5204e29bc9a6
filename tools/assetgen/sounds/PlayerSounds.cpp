// The player's body: calm and heavy breathing, heartbeats, hits, the pill, the scream of the
// jump scares and the mad laugh of a madness death.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace locura::assetgen {

namespace {

// ---- breathing ----

Formants NoseTract(double scale) {
    // Breath through the nose: a low nasal murmur and a broad upper resonance.
    Formants nose = {{280.0, 1050.0, 2300.0, 3600.0}, {180.0, 400.0, 600.0, 900.0}, {0.6, 0.5, 0.35, 0.2}};
    return Scaled(nose, scale);
}

// Renders inhale and exhale as separate buffers so that each gets its own envelope and low-pass,
// then lays them out on one timeline. Length, vocal scale and the nose-or-mouth choice are drawn
// afresh per call, which is how several catalogue entries can share this function.
Buffer CalmBreath(Rng& rng) {
    const double scale = rng.Range(0.95, 1.08);
    const double inhale = rng.Range(0.75, 0.95);
    const double pause = rng.Range(0.06, 0.14);
    const double exhale = rng.Range(1.0, 1.2);
    const bool throughNose = rng.Chance(0.5);

    // Inhale: rises slowly, stops short when the lungs are full.
    const Formants inFrom = throughNose ? NoseTract(scale) : Breathy(Scaled(Vowel('@'), scale), 2.5);
    const Formants inTo = throughNose ? NoseTract(scale * 1.04) : Breathy(Scaled(Vowel('e'), scale), 2.5);
    // Envelope times are fractions of the drawn length, so the shape holds at any length: an
    // inhale of 0.8 s peaks at 0.56 s and is silent again at 0.8 s.
    Buffer in = BreathNoise(rng, inhale, Envelope{{0.0, 0.0}, {0.7 * inhale, 0.55}, {inhale, 0.0}}, inFrom, inTo);
    LowPass(in, 7000.0);

    // Exhale through a relaxed open mouth: a soft "hhh" that falls away.
    const Formants outFrom = Breathy(Scaled(Vowel('a'), scale), 2.8);
    const Formants outTo = Breathy(Scaled(Vowel('@'), scale * 0.97), 3.0);
    Buffer out = BreathNoise(rng, exhale, Envelope{{0.0, 0.0}, {0.18 * exhale, 0.8}, {0.55 * exhale, 0.5}, {exhale, 0.0}},
                             outFrom, outTo);
    // A lower cutoff than the inhale's 7000 Hz keeps the exhale the duller and softer of the two.
    LowPass(out, 4200.0);

    // Only the lead-in is allocated here; the code relies on MixAt lengthening the buffer to fit
    // what is mixed in.
    Buffer breath = Silence(0.05);
    MixAt(breath, in, 0.05);
    // With an inhale of 0.8 s and a pause of 0.1 s the exhale starts at 0.95 s.
    MixAt(breath, out, 0.05 + inhale + pause);
    // Adds a short silent tail after whatever length the mixing has reached, so it has to follow
    // both MixAt calls.
    breath.resize(breath.size() + Frames(0.08), 0.0f);
    return breath;
}

// One pant of a tired, frightened player: a gasping inhale, a voiced "huh" out.
void AddPant(Rng& rng, Buffer& target, double at, double scale) {
    const double inhale = rng.Range(0.3, 0.4);
    const double exhale = rng.Range(0.38, 0.5);
    Buffer in = BreathNoise(rng, inhale, Envelope{{0.0, 0.0}, {0.6 * inhale, 0.8}, {inhale, 0.0}},
                            Breathy(Scaled(Vowel('a'), scale), 2.0), Breathy(Scaled(Vowel('e'), scale), 2.0));
    Svf wheeze;
    // A sharply tuned band-pass is fed by the breath itself and added back on top, so the whistle
    // swells and fades with the inhale and needs no envelope of its own.
    wheeze.Set(rng.Range(1700.0, 2200.0), 9.0);
    for (float& sample : in) {
        sample += 0.8f * wheeze.BandPass(sample);
    }
    // Runs after the wheeze is added, so breath and whistle are dulled together.
    LowPass(in, 6000.0);
    MixAt(target, in, at);

    const double f0 = rng.Range(105.0, 130.0);
    const double outStart = at + inhale + rng.Range(0.02, 0.05);
    // The attack is a fixed 0.06 s while the later points scale with the length. The shortest
    // exhale, 0.38 s, puts the next point at 0.171 s, so the times stay in ascending order.
    const Envelope level{{0.0, 0.0}, {0.06, 1.0}, {0.45 * exhale, 0.6}, {exhale, 0.0}};
    Buffer out = Speak(rng, exhale, 1.3, 0.03, [&](double t) {
        VoiceState state;
        // The pitch sags by 12 percent over the exhale, for example from 120 Hz to 105.6 Hz.
        state.f0 = f0 * (1.0 - 0.12 * t / exhale);
        // The buzz peaks at 0.22 against 1.0 for the noise below, which keeps the "huh" mostly air
        // with a hint of voice.
        state.voiced = 0.22 * level.At(t);
        state.noise = 1.0 * level.At(t);
        state.formants = Breathy(Scaled(Blend(Vowel('a'), Vowel('@'), t / exhale), scale), 1.8);
        return state;
    });
    MixAt(target, out, outStart, 1.1f);
}

// Chains two pants that share one vocal scale, so both sound like the same person, while their
// lengths and pitches are drawn separately in AddPant.
Buffer HeavyBreath(Rng& rng) {
    const double scale = rng.Range(0.95, 1.05);
    Buffer breath = Silence(0.02);
    double t = 0.02;
    for (int pant = 0; pant < 2; ++pant) {
        AddPant(rng, breath, t, scale);
        // Pants start 0.82 to 0.95 s apart whatever their own length. A pant lasts 0.70 to 0.95 s,
        // so a long one may still be fading when the next begins, and the two are summed.
        t += rng.Range(0.82, 0.95);
    }
    // The final length follows the pant spacing: steps of 0.9 and 0.85 s leave t at 1.77 and give
    // a clip of 1.82 s.
    breath.resize(Frames(t + 0.05), 0.0f);
    return breath;
}

// ---- heartbeat ----

// "Lub-dub": the first sound deep and full, the second shorter and a little higher.
void AddBeat(Rng& rng, Buffer& target, double at, double gap, double strength) {
    MixAt(target, Thump(rng, 0.35, 62.0, 44.0, 0.17), at, static_cast<float>(strength));
    // The second sound is scaled from the same strength as the first, so the two keep their
    // balance when a beat is drawn louder or softer.
    MixAt(target, Thump(rng, 0.3, 78.0, 55.0, 0.12), at + gap, static_cast<float>(0.62 * strength));
}

// Places the beats on a buffer longer than the loop, drives and filters the whole of it, and hands
// it to WrapLoop last. The loop has to hold a whole number of beats, or the rhythm would stumble
// at the seam.
Buffer Heartbeat(Rng& rng, double bpm, int beats) {
    const double period = 60.0 / bpm;
    // The gap shrinks with the period but is capped for slow hearts. At 66 bpm the period is 0.909
    // s and 0.36 of it would be 0.327 s, so 0.3 is used; at 128 bpm the gap is 0.169 s.
    const double gap = std::min(0.3, 0.36 * period);
    // The extra 0.6 s leaves room for the last beat to ring past the loop point.
    Buffer heart = Silence(period * beats + 0.6);
    for (int beat = 0; beat < beats; ++beat) {
        // The 0.01 s offset outweighs the jitter of 0.006 s, so the first beat never gets a
        // negative start time.
        const double at = 0.01 + beat * period + rng.Range(-0.006, 0.006);
        AddBeat(rng, heart, at, gap, rng.Range(0.9, 1.0));
    }
    // Overtones from a gentle drive let a phone speaker carry the low thump.
    for (float& sample : heart) {
        sample = SoftClip(sample * 1.6f, 2.2f);
    }
    // Has to follow the drive, since it trims the harsher upper part of the overtones the drive
    // has just created.
    LowPass(heart, 700.0);
    // The loop length excludes the 0.6 s of spare room: two beats at 66 bpm give 1.818 s, four at
    // 128 bpm give 1.875 s.
    WrapLoop(heart, Frames(period * beats));
    return heart;
}

// ---- hits and the pill ----

Buffer DamageHit(Rng& rng, char vowel, double f0) {
    // Layers a noise slap and a body thump at time zero, with the grunt a few hundredths of a
    // second later, so the blow is heard first and the voice answers it. Vowel and pitch are the
    // caller's, which is what sets the variants apart.
    Buffer hit = Silence(0.9);
    MixAt(hit, NoiseBurst(rng, 0.15, 0.05, 80.0, 2600.0), 0.0, 0.9f);
    MixAt(hit, Thump(rng, 0.4, 95.0, 45.0, 0.22), 0.0, 1.0f);
    const double length = 0.42;
    const Envelope level{{0.0, 0.0}, {0.025, 1.0}, {0.14, 0.85}, {length, 0.0}};
    Buffer grunt = Speak(rng, length, 1.1, 0.04, [&](double t) {
        VoiceState state;
        // The pitch drops by 30 percent over the grunt: 150 Hz ends at 105 Hz, 175 Hz at 122.5 Hz.
        state.f0 = f0 * (1.0 - 0.3 * t / length);
        state.voiced = level.At(t);
        state.noise = 0.45 * level.At(t);
        state.formants = Blend(Vowel(vowel), Vowel('@'), t / length);
        return state;
    });
    // Only the grunt is driven, before it is mixed, so the slap and thump keep their clean attack.
    for (float& sample : grunt) {
        sample = SoftClip(sample, 1.8f);
    }
    MixAt(hit, grunt, rng.Range(0.03, 0.05), 0.8f);
    return hit;
}

// Lays its parts on a fixed timeline: click at 0.08 s, gulp from 0.13 to 0.31 s, a second click as
// the gulp ends, and the sigh from 0.55 to 1.15 s. Moving one part means checking its neighbours
// and the 1.3 s total.
Buffer PillSwallow(Rng& rng) {
    Buffer swallow = Silence(1.3);
    // The tongue and throat close: a wet click.
    MixAt(swallow, NoiseBurst(rng, 0.04, 0.012, 900.0, 2600.0), 0.08, 0.5f);
    // The gulp: a short, rising resonance of the throat, like a drop into water, with the
    // wet noise of the swallow tuned to it and a soft knock of the larynx under it.
    const size_t gulpFrames = Frames(0.18);
    Buffer gulp(gulpFrames, 0.0f);
    Svf wet;
    double phase = 0.0;
    for (size_t i = 0; i < gulpFrames; ++i) {
        const double t = Seconds(i);
        // Rises from 240 to 540 Hz along a quarter sine and then holds. At 0.06 s it is about 452
        // Hz, and the min stops the curve from turning down after 0.12 s.
        const double frequency = 240.0 + 300.0 * std::sin(kPi * std::min(t / 0.12, 1.0) * 0.5);
        // The phase is accumulated because the frequency changes with every sample; computing it
        // as frequency times t would bend the pitch wrongly.
        phase += frequency / kSampleRate;
        // Retuned for each sample to stay an octave above the tone, so the wet noise rises along
        // with it.
        wet.Set(2.0 * frequency, 5.0);
        const float tone = static_cast<float>(std::sin(2.0 * kPi * phase));
        gulp[i] = (0.7f * tone + 1.2f * wet.BandPass(rng.Noise())) * StrikeEnvelope(t, 0.012, 0.14);
    }
    MixAt(gulp, Thump(rng, 0.15, 130.0, 90.0, 0.08), 0.0, 0.5f);
    MixAt(swallow, gulp, 0.13, 1.0f);
    MixAt(swallow, NoiseBurst(rng, 0.03, 0.01, 300.0, 1200.0), 0.3, 0.35f);
    // Relief: a short sigh out.
    Buffer sigh = BreathNoise(rng, 0.6, Envelope{{0.0, 0.0}, {0.1, 0.45}, {0.6, 0.0}},
                              Breathy(Vowel('a'), 2.6), Breathy(Vowel('@'), 3.0));
    LowPass(sigh, 3500.0);
    MixAt(swallow, sigh, 0.55, 1.0f);
    return swallow;
}

// ---- scream and laugh ----

Buffer Scream(Rng& rng) {
    const double length = 2.2;
    // The pitch leaps from 540 to 900 Hz within 0.12 s, peaks at 985 Hz and sags towards the end.
    // The second voice below reads the same curve, so the two move together.
    const Envelope pitch{{0.0, 540.0}, {0.12, 900.0}, {0.5, 985.0}, {1.3, 930.0}, {1.85, 780.0}, {length, 560.0}};
    const Envelope level{{0.0, 0.0}, {0.05, 1.0}, {1.6, 0.9}, {length, 0.0}};
    const Formants open = Scaled(Vowel('a'), 1.2);
    const Formants bright = Scaled(Vowel('e'), 1.2);
    Buffer scream = Speak(rng, length, 0.75, 0.035, [&](double t) {
        VoiceState state;
        const double vibrato = 1.0 + 0.025 * std::sin(2.0 * kPi * 6.3 * t);
        state.f0 = pitch.At(t) * vibrato;
        state.voiced = level.At(t);
        state.noise = 1.4 * level.At(t);
        // The blend weight swings between 0.10 and 0.60, so it stays inside 0 to 1 and the mouth
        // shape never settles.
        state.formants = Blend(open, bright, 0.35 + 0.25 * std::sin(2.0 * kPi * 0.7 * t));
        return state;
    });
    // Strained folds also shake at half the pitch, and more so now and then: the voice
    // turns rough and cracks.
    SmoothRandom roughness(rng, 4.0, 0.0, 1.0);
    Buffer crack = Speak(rng, length, 0.9, 0.06, [&](double t) {
        VoiceState state;
        // Half the pitch, raised by one percent: at 985 Hz this gives 497.4 Hz where exact half
        // would be 492.5 Hz. The mismatch keeps the two voices from locking together.
        state.f0 = 0.5 * pitch.At(t) * 1.01;
        state.voiced = level.At(t);
        state.noise = 0.3 * level.At(t);
        state.formants = open;
        return state;
    });
    // Both voices are rendered with the same length, so one index serves both buffers; change the
    // length of one and the other has to follow.
    for (size_t i = 0; i < scream.size(); ++i) {
        // A random value of 0.4 or less leaves the roughness at its floor of 0.4, and higher
        // values raise it: 0.7 gives 0.82 and 1.0 gives 1.24. That makes the cracks come in
        // bursts.
        const float rough = 0.4f + 1.4f * std::max(0.0f, roughness.Next() - 0.4f);
        scream[i] = SoftClip(scream[i] + rough * crack[i], 3.0f);
    }
    // The reverb comes after the clipping, so its tail is not distorted.
    AddReverb(scream, 0.45, 0.5, 0.18f, 1.0f, 0.3);
    return scream;
}

// Stacks three voices that follow one pitch curve but differ in vowel and tuning, so they read as
// a single inhuman throat.
Buffer MonsterShriek(Rng& rng) {
    const double length = 1.9;
    Buffer shriek = Silence(length);
    // The jump itself: a low hit under the voices.
    MixAt(shriek, Thump(rng, 0.8, 70.0, 38.0, 0.5), 0.0, 0.9f);
    MixAt(shriek, NoiseBurst(rng, 0.3, 0.12, 200.0, 5000.0), 0.0, 0.5f);
    static constexpr char kVowels[] = {'a', 'o', 'e'};
    // One factor per voice, about 4.7 percent up and down: at the 410 Hz peak the voices sit at
    // 410, 429 and 391 Hz and beat roughly against each other.
    static constexpr double kDetune[] = {1.0, 1.047, 0.953};
    const Envelope pitch{{0.0, 260.0}, {0.1, 410.0}, {1.1, 380.0}, {length, 190.0}};
    const Envelope level{{0.0, 0.0}, {0.03, 1.0}, {1.2, 0.85}, {length, 0.0}};
    for (int voice = 0; voice < 3; ++voice) {
        const Formants formants = Scaled(Vowel(kVowels[voice]), 0.95);
        Buffer layer = Speak(rng, length, 0.75, 0.04, [&](double t) {
            VoiceState state;
            state.f0 = pitch.At(t) * kDetune[voice];
            state.voiced = level.At(t);
            state.noise = 0.6 * level.At(t);
            state.formants = formants;
            return state;
        });
        // Each layer is clipped by itself, since clipping the sum would add sum and difference
        // tones between the voices.
        for (float& sample : layer) {
            sample = SoftClip(sample, 3.5f);
        }
        // The voices enter 10 ms apart, so their attacks do not fuse into one.
        MixAt(shriek, layer, 0.01 * voice, 0.45f);
    }
    AddReverb(shriek, 0.6, 0.45, 0.25f, 1.0f, 0.5);
    return shriek;
}

// One "ha" of the laugh. The pitch runs in a straight line from f0From to f0To over its length,
// and level scales both buzz and breath. MadLaugh expects the entries in time order and without
// overlap.
struct LaughSyllable {
    double start;
    double seconds;
    double f0From;
    double f0To;
    double level;
    char vowel;
};

// Plans one opening "haaa", seven short syllables, a gap for the gasp, six faster ones and a long
// falling end. MadLaugh finds the gasp's place through index 7, the last of the first run, so
// adding or removing syllables before the gap means changing that index too.
std::vector<LaughSyllable> PlanLaugh(Rng& rng) {
    std::vector<LaughSyllable> plan;
    plan.push_back({0.05, 0.42, 300.0, 245.0, 1.0, 'a'});
    double t = 0.55;
    double f0 = 265.0;
    for (int i = 0; i < 7; ++i) {
        // Each syllable falls to 86 percent of its starting pitch, for example 265 to 228 Hz. The
        // longest, 0.14 s, is shorter than the smallest step of 0.17 s, so a little silence always
        // parts them.
        plan.push_back({t, rng.Range(0.11, 0.14), f0, f0 * 0.86, 1.0 - 0.05 * i, 'a'});
        t += rng.Range(0.17, 0.2);
        f0 -= rng.Range(6.0, 12.0);
    }
    // After the hysterical gasp (below), a higher, faster run and a long falling "haaa".
    t += 0.55;
    f0 = 330.0;
    for (int i = 0; i < 6; ++i) {
        plan.push_back({t, rng.Range(0.1, 0.12), f0, f0 * 0.88, 0.95 - 0.04 * i, i % 2 == 0 ? 'e' : 'a'});
        t += rng.Range(0.15, 0.17);
        f0 -= rng.Range(8.0, 14.0);
    }
    plan.push_back({t + 0.02, 0.75, 280.0, 165.0, 0.9, 'a'});
    return plan;
}

// Renders the whole plan as one Speak call whose control function looks up the syllable sounding
// at t, then mixes the gasp into the gap, drives the result and makes it loop.
Buffer MadLaugh(Rng& rng) {
    const std::vector<LaughSyllable> plan = PlanLaugh(rng);
    // The 0.35 s after the last syllable is the breather before the laugh starts over.
    const double loopSeconds = plan.back().start + plan.back().seconds + 0.35;
    const auto syllableAt = [&](double t) -> const LaughSyllable* {
        for (const LaughSyllable& syllable : plan) {
            if (t >= syllable.start && t < syllable.start + syllable.seconds) {
                return &syllable;
            }
        }
        return nullptr;
    };
    Buffer laugh = Speak(rng, loopSeconds, 1.0, 0.035, [&](double t) {
        VoiceState state;
        state.formants = Vowel('a');
        const LaughSyllable* syllable = syllableAt(t);
        // Between syllables the default state is returned, whose voiced and noise levels are zero,
        // so the voice falls silent.
        if (syllable == nullptr) {
            return state;
        }
        const double x = (t - syllable->start) / syllable->seconds;
        // Each "ha": a breathy onset, then voice that swells and dies away.
        const double onset = std::min(x / 0.22, 1.0);
        // The swell peaks at about 43 percent of the syllable and reaches zero at about 87
        // percent, which leaves a short break before the next one.
        const double swell = std::sin(kPi * std::min(x * 1.15, 1.0));
        const double tremolo = 1.0 + 0.04 * std::sin(2.0 * kPi * 7.0 * t);
        state.f0 = (syllable->f0From + (syllable->f0To - syllable->f0From) * x) * tremolo;
        state.voiced = syllable->level * swell * onset;
        // The breath starts at 0.9 and gives way to the voice as onset rises to 1 over the first
        // 22 percent; from there only a quarter of the swell remains as air.
        state.noise = syllable->level * (0.9 * (1.0 - onset) + 0.25 * swell);
        state.formants = Blend(Breathy(Vowel(syllable->vowel), 1.6), Vowel(syllable->vowel), onset);
        return state;
    });
    // The gasp between the runs: a squeaky, wheezing inhale.
    const LaughSyllable& lastOfFirstRun = plan[7];
    // The gasp starts 0.08 s after the run and lasts 0.42 s. Even behind the longest syllable and
    // the shortest step it ends at least 0.08 s before the next run.
    const double gaspAt = lastOfFirstRun.start + lastOfFirstRun.seconds + 0.08;
    const double gasp = 0.42;
    const Envelope gaspLevel{{0.0, 0.0}, {0.3, 0.8}, {gasp, 0.0}};
    Buffer inhale = Speak(rng, gasp, 1.2, 0.05, [&](double t) {
        VoiceState state;
        state.f0 = 560.0 + 240.0 * t / gasp;
        state.voiced = 0.25 * gaspLevel.At(t);
        state.noise = gaspLevel.At(t);
        state.formants = Breathy(Scaled(Vowel('i'), 1.1), 2.0);
        return state;
    });
    MixAt(laugh, inhale, gaspAt, 0.8f);
    laugh.resize(Frames(loopSeconds), 0.0f);
    // Driven after the gasp is mixed in, so laugh and gasp share the same colour.
    for (float& sample : laugh) {
        sample = SoftClip(sample, 1.3f);
    }
    // Has to precede WrapLoop, so that the echo is already in the buffer when the loop is made.
    AddReverb(laugh, 0.62, 0.4, 0.3f, 1.0f, 1.2);
    WrapLoop(laugh, Frames(loopSeconds));
    return laugh;
}

std::string Numbered(const char* stem, int index) {
    return std::string(stem) + "_" + std::to_string(index);
}

}  // namespace

// Registers the recipes without rendering here: each entry stores a function that takes the Rng.
// Entries flagged true are the ones whose recipe ends in WrapLoop; a new looping entry needs a
// recipe that does the same.
void AddPlayerSounds(Catalogue& sounds) {
    for (int i = 1; i <= 4; ++i) {
        sounds.push_back({Numbered("breath_calm", i), "PlayerSoundController.breathingSounds", false, -4.0, CalmBreath});
    }
    for (int i = 1; i <= 3; ++i) {
        sounds.push_back({Numbered("breath_heavy", i), "PlayerSoundCorre.sonidosRunning / sonidosStartRun: tired panting",
                          false, -2.0, HeavyBreath});
    }
    // The lambda fixes tempo and beat count, because an entry's function receives nothing but the
    // Rng.
    sounds.push_back({"heartbeat_slow", "heartbeat at rest (loop)", true, -1.0,
                      [](Rng& rng) { return Heartbeat(rng, 66.0, 2); }});
    sounds.push_back({"heartbeat_fast", "racing heartbeat (loop)", true, -1.0,
                      [](Rng& rng) { return Heartbeat(rng, 128.0, 4); }});
    sounds.push_back({"damage_hit_1", "PlayerSoundController.audioDamage", false, -1.0,
                      [](Rng& rng) { return DamageHit(rng, 'u', 150.0); }});
    sounds.push_back({"damage_hit_2", "PlayerSoundController.audioDamage (variant)", false, -1.0,
                      [](Rng& rng) { return DamageHit(rng, 'a', 175.0); }});
    sounds.push_back({"pill_swallow", "Pildora.pildoraSound", false, -3.0, PillSwallow});
    sounds.push_back({"scream_1", "jump scares: EnemigoScreamer.audioClipScream, SonidosScreamer", false, -1.0, Scream});
    sounds.push_back({"scream_2", "jump scares: a monstrous shriek with a hit", false, -1.0, MonsterShriek});
    sounds.push_back({"laugh_mad", "PlayerSoundController.risaMuerte (loop)", true, -1.0, MadLaugh});
}

}  // namespace locura::assetgen
