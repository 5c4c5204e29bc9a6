/*
 * Synthesises the basic sounds other recipes are built from, one sample at a time, out of noise,
 * sines, pulses and filters. Phases and filter states run on from sample to sample, so the loops
 * cannot be reordered or split carelessly. Randomness comes from the caller's Rng, and adding or
 * moving a draw shifts every later one. Breath, speech and whisper retune their formant filters
 * once per control step rather than per sample. Whisper is the most layered: it plans syllables
 * first, renders the vowels as one stream and then lays the consonants on top.
 */
#include "tools/assetgen/sounds/Recipes.h"

#include <algorithm>
#include <cmath>

namespace locura::assetgen {

namespace {

// Formant filters are re-tuned every this many samples: smooth enough, and cheap.
constexpr size_t kControlStep = 32;

}  // namespace

Buffer Thump(Rng& rng, double seconds, double fromHz, double toHz, double t60) {
    Buffer out(Frames(seconds), 0.0f);
    Svf contact;
    // The contact noise is darker for deeper thumps: 62 Hz gives a cutoff of 248 Hz, and from 750
    // Hz upwards the cap of 3000 Hz holds.
    contact.Set(std::min(4.0 * fromHz, 3000.0), 0.7);
    // The pitch settles well before the sound dies. With t60 at 0.17 s the glide constant is 28
    // ms, by which time a thump from 62 to 44 Hz has come down to about 50.6 Hz.
    const double glide = t60 / 6.0;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const double frequency = toHz + (fromHz - toHz) * std::exp(-t / glide);
        // Accumulating the phase keeps the sine continuous while its frequency falls.
        phase += frequency / kSampleRate;
        const float body = static_cast<float>(std::sin(2.0 * kPi * phase)) * StrikeEnvelope(t, 0.003, t60);
        const float click = contact.LowPass(rng.Noise()) * StrikeEnvelope(t, 0.001, 0.03);
        out[i] = body + 0.35f * click;
    }
    return out;
}

// White noise passes a high-pass at lowHz and then a low-pass at highHz, so lowHz should lie below
// highHz. A t60 far longer than the burst leaves it nearly flat, which Consonant uses for its
// hisses.
Buffer NoiseBurst(Rng& rng, double seconds, double t60, double lowHz, double highHz) {
    Buffer out(Frames(seconds), 0.0f);
    Svf high;
    Svf low;
    high.Set(lowHz, 0.7071);
    low.Set(highHz, 0.7071);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = low.LowPass(high.HighPass(rng.Noise())) * StrikeEnvelope(Seconds(i), 0.001, t60);
    }
    return out;
}

Buffer Strike(Rng& rng, const std::vector<Mode>& modes, double excitationSeconds, double brightnessHz,
              double seconds) {
    Buffer out(Frames(seconds), 0.0f);
    ModalBody body(modes);
    Svf tone;
    tone.Set(brightnessHz, 0.7071);
    // At least one frame, so a tiny excitation time neither silences the strike nor divides by
    // zero below.
    const size_t excitation = std::max<size_t>(Frames(excitationSeconds), 1);
    for (size_t i = 0; i < out.size(); ++i) {
        float input = 0.0f;
        if (i < excitation) {
            // A raised-cosine window sampled at mid-frame: a single-frame excitation lands on its
            // peak and gets the full weight of 1.
            const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * (i + 0.5) / excitation);
            input = static_cast<float>(window) * rng.Noise();
        }
        // The body is still fed after the excitation has ended, with the input at zero, so its
        // modes ring on to the end of the buffer.
        out[i] = body.Process(tone.LowPass(input));
    }
    return out;
}

std::vector<Mode> Spread(Rng& rng, const std::vector<Mode>& modes, double spread) {
    std::vector<Mode> result = modes;
    for (Mode& mode : result) {
        mode.frequency *= 1.0 + spread * rng.Range(-1.0, 1.0);
        mode.t60 *= 1.0 + spread * rng.Range(-1.0, 1.0);
        // The gain varies by only half as much: a spread of 0.1 moves frequency and decay by up to
        // 10 percent but gain by up to 5. Keep spread below 1, or a frequency or decay could reach
        // zero.
        mode.gain *= 1.0 + spread * rng.Range(-0.5, 0.5);
    }
    return result;
}

Buffer Creak(Rng& rng, const Envelope& rateHz, const Envelope& level, const std::vector<Mode>& body,
             double jitter) {
    // Runs until the later of the two envelopes ends.
    Buffer out(Frames(std::max(rateHz.End(), level.End())), 0.0f);
    ModalBody resonance(body);
    Svf friction;
    friction.Set(1200.0, 0.8);
    double phase = 0.0;
    double pulseJitter = 1.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        const float loudness = level.At(t);
        phase += rateHz.At(t) * pulseJitter / kSampleRate;
        float impulse = 0.0f;
        if (phase >= 1.0) {
            // Subtracting 1 instead of resetting to zero carries the remainder over, so rounding
            // to whole samples does not slow the pulse rate.
            phase -= 1.0;
            // Drawn once per pulse and held until the next, so it varies the spacing of whole
            // pulses. The lower clamp of 0.3 keeps the phase moving forward even on an extreme
            // draw.
            pulseJitter = std::clamp(1.0 + jitter * rng.Gauss(), 0.3, 2.0);
            impulse = loudness * static_cast<float>(rng.Range(0.5, 1.0));
        }
        out[i] = resonance.Process(impulse) + 0.04f * loudness * friction.BandPass(rng.Noise());
    }
    return out;
}

Buffer BreathNoise(Rng& rng, double seconds, const Envelope& level, const Formants& from, const Formants& to) {
    Buffer out(Frames(seconds), 0.0f);
    PinkNoise pink;
    FormantFilter tract;
    Svf air;
    air.Set(2800.0, 0.6);
    SmoothRandom flutter(rng, 11.0, -1.0, 1.0);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i % kControlStep == 0) {
            // The blend goes from 0 to just under 1 across the buffer. An empty buffer never
            // enters the loop, so the division by its size is never by zero.
            tract.Set(Blend(from, to, static_cast<double>(i) / out.size()));
        }
        const float white = rng.Noise();
        const float source = 0.5f * white + 2.0f * pink.Next(rng);
        const float turbulence = 1.0f + 0.25f * flutter.Next();
        // The same white sample also goes round the tract as a faint high-passed hiss, which keeps
        // some air in the sound whatever the formants are.
        out[i] = level.At(Seconds(i)) * turbulence * (tract.Process(source) + 0.04f * air.HighPass(white));
    }
    return out;
}

Buffer Speak(Rng& rng, double seconds, double tilt, double jitter, const std::function<VoiceState(double)>& control,
             double highestHz) {
    Buffer out(Frames(seconds), 0.0f);
    GlottalSource glottis(tilt, highestHz);
    FormantFilter tract;
    SmoothRandom wander(rng, 19.0, -1.0, 1.0);
    SmoothRandom shimmer(rng, 31.0, -1.0, 1.0);
    VoiceState state;
    for (size_t i = 0; i < out.size(); ++i) {
        // The control function is asked once per 32 samples and its answer is held in between, so
        // pitch and levels move in small steps and anything shorter than a step can be missed.
        if (i % kControlStep == 0) {
            state = control(Seconds(i));
            tract.Set(state.formants);
        }
        const double f0 = state.f0 * (1.0 + jitter * wander.Next());
        // The glottis advances here, before Pulse() is read for the breath, so buzz and breath
        // belong to the same instant.
        const float buzz = glottis.Next(f0) * (1.0f + 0.08f * shimmer.Next());
        // Breath noise puffs with each glottal opening, as air escapes through the folds.
        const float breath = rng.Noise() * (0.55f + 0.45f * glottis.Pulse());
        out[i] = tract.Process(static_cast<float>(state.voiced) * buzz + static_cast<float>(state.noise) * breath);
    }
    return out;
}

namespace {

struct Syllable {
    double start;
    double consonantSeconds;
    double vowelSeconds;
    char consonant;  // 's', 'x' (sh), 'f', 't', 'k', 'p' or 'h'
    char vowel;
    double level;
};

std::vector<Syllable> PlanPhrase(Rng& rng, double seconds) {
    // Letters listed twice are drawn twice as often. The bounds passed to Index below must match
    // the sizes of both tables.
    static constexpr char kConsonants[] = {'s', 'x', 'f', 't', 'k', 'p', 'h', 's', 't', 'h'};
    static constexpr char kVowels[] = {'a', 'e', 'i', 'o', 'u', '@'};
    std::vector<Syllable> plan;
    double t = rng.Range(0.05, 0.25);
    while (t < seconds - 0.4) {
        const int syllables = 2 + rng.Index(3);
        const double wordLevel = rng.Range(0.6, 1.0);
        for (int s = 0; s < syllables && t < seconds - 0.3; ++s) {
            Syllable syllable;
            syllable.start = t;
            syllable.consonant = kConsonants[rng.Index(10)];
            const bool hissed = syllable.consonant == 's' || syllable.consonant == 'x' || syllable.consonant == 'f';
            syllable.consonantSeconds = hissed ? rng.Range(0.07, 0.15) : rng.Range(0.015, 0.035);
            syllable.vowel = kVowels[rng.Index(6)];
            const bool last = s == syllables - 1;
            // The last syllable of a word is drawn longer, and below also softer, which gives each
            // word a falling end.
            syllable.vowelSeconds = last ? rng.Range(0.16, 0.28) : rng.Range(0.08, 0.16);
            syllable.level = wordLevel * (last ? 0.8 : 1.0) * rng.Range(0.85, 1.0);
            plan.push_back(syllable);
            t += syllable.consonantSeconds + syllable.vowelSeconds;
        }
        t += rng.Range(0.1, 0.35);
    }
    return plan;
}

// Hisses last as long as the plan says and are shaped by FadeEdges, while the stops use fixed
// bursts that outlast their planned slot and run into the vowel. An 'h' yields an empty buffer,
// since Whisper renders it as aspiration in the vowel stream.
Buffer Consonant(Rng& rng, const Syllable& syllable, double tractScale) {
    switch (syllable.consonant) {
    case 's': {
        Buffer hiss = NoiseBurst(rng, syllable.consonantSeconds, 10.0, 3800.0 * tractScale, 7500.0);
        FadeEdges(hiss, 0.3 * syllable.consonantSeconds, 0.4 * syllable.consonantSeconds);
        return hiss;
    }
    case 'x': {
        Buffer hush = NoiseBurst(rng, syllable.consonantSeconds, 10.0, 1800.0 * tractScale, 4800.0 * tractScale);
        FadeEdges(hush, 0.3 * syllable.consonantSeconds, 0.4 * syllable.consonantSeconds);
        for (float& sample : hush) {
            sample *= 1.4f;
        }
        return hush;
    }
    case 'f': {
        Buffer breath = NoiseBurst(rng, syllable.consonantSeconds, 10.0, 1200.0, 8000.0);
        FadeEdges(breath, 0.3 * syllable.consonantSeconds, 0.4 * syllable.consonantSeconds);
        for (float& sample : breath) {
            sample *= 0.4f;
        }
        return breath;
    }
    case 't': return NoiseBurst(rng, 0.06, 0.03, 3000.0 * tractScale, 8000.0);
    case 'k': return NoiseBurst(rng, 0.07, 0.035, 1500.0 * tractScale, 3200.0 * tractScale);
    case 'p': return NoiseBurst(rng, 0.05, 0.025, 400.0, 1600.0);
    default: return {};
    }
}

}  // namespace

Buffer Whisper(Rng& rng, double seconds, double tractScale) {
    const std::vector<Syllable> plan = PlanPhrase(rng, seconds);
    Buffer out(Frames(seconds), 0.0f);

    // Vowels: one continuous breathy tract whose target changes per syllable.
    std::vector<std::pair<double, double>> levels = {{0.0, 0.0}};
    for (const Syllable& syllable : plan) {
        const double vowelStart = syllable.start + syllable.consonantSeconds;
        const double aspiration = syllable.consonant == 'h' ? 0.5 : 0.0;
        // Each syllable adds three level points. Starting at 1.0 s with a consonant of 0.1 s and a
        // vowel of 0.2 s, they fall at 1.0, 1.16 and 1.3 s. An 'h' starts at half level instead of
        // zero.
        levels.push_back({syllable.start, aspiration * syllable.level});
        levels.push_back({vowelStart + 0.3 * syllable.vowelSeconds, syllable.level});
        levels.push_back({vowelStart + syllable.vowelSeconds, 0.0});
    }
    const Envelope level(levels);
    PinkNoise pink;
    FormantFilter tract;
    size_t current = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = Seconds(i);
        // Moves forward only, which works because the plan is in time order. During a pause the
        // previous vowel stays selected, but the level there is zero.
        while (current + 1 < plan.size() && plan[current + 1].start <= t) {
            ++current;
        }
        if (i % kControlStep == 0 && !plan.empty()) {
            Formants formants = Breathy(Scaled(Vowel(plan[current].vowel), tractScale), 2.2);
            formants.frequency[0] += 90.0;  // whispered vowels sit a little higher
            tract.Set(formants);
        }
        out[i] = level.At(t) * tract.Process(0.25f * rng.Noise() + 1.6f * pink.Next(rng));
    }

    for (const Syllable& syllable : plan) {
        // Consonants are mixed in after the vowel loop, so they bypass its formant filter.
        MixAt(out, Consonant(rng, syllable, tractScale), syllable.start, static_cast<float>(0.07 * syllable.level));
    }
    // Holds the result to the requested length, whatever the mixing did to the buffer.
    out.resize(Frames(seconds));
    return out;
}

// Takes the sound by value, so a caller that passes a named buffer keeps its original.
Buffer ForPhoneSpeaker(Buffer sound) {
    HighPass(sound, 300.0);
    HighPass(sound, 300.0);
    return sound;
}

}  // namespace locura::assetgen
