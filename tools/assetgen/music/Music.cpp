// Each piece is two buses: notes and swells on one (reverberated, then wrapped so whatever
// rings past the loop's end sounds over its start, as it does when the loop repeats) and
// steady noise on the other (crossfaded over the loop point). Both meet the loop point without
// a step, so the music loops without a click.
#include "tools/assetgen/music/Music.h"

#include "tools/assetgen/sounds/Recipes.h"

#include <cmath>

namespace locura::assetgen {

namespace {

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Notes by name, as semitones from A4.
constexpr int D2 = -31, F2 = -28, G1 = -38, A1 = -36, Bb1 = -35, A2 = -24, D3 = -19, F3 = -16, Bb2 = -23, E2 = -29,
              Cs3 = -20, C3 = -21, G2 = -26, E3 = -17, B2 = -22;

/// A held chord of detuned saws under a slowly breathing low-pass, `attack` in and `release` out.
Buffer Pad(Rng& rng, const std::vector<int>& notes, double seconds, double attack, double release, double cutoff) {
    Buffer pad(Frames(seconds + release), 0.0f);
    const Envelope level{{0.0, 0.0}, {attack, 1.0}, {seconds, 1.0}, {seconds + release, 0.0}};
    std::vector<double> phases, steps;
    for (int n : notes)
        for (double detune : {-0.004, 0.0, 0.005}) {
            phases.push_back(rng.Uniform());
            steps.push_back(Note(n) * (1.0 + detune) / kSampleRate);
        }
    Svf filter;
    SmoothRandom breath(rng, 0.15, 0.6, 1.4);
    for (size_t i = 0; i < pad.size(); ++i) {
        if (i % 64 == 0) filter.Set(cutoff * breath.Next(), 0.9);
        double sum = 0;
        for (size_t v = 0; v < phases.size(); ++v) {
            phases[v] += steps[v];
            phases[v] -= std::floor(phases[v]);
            sum += 2.0 * phases[v] - 1.0;
        }
        pad[i] = level.At(Seconds(i)) * filter.LowPass(static_cast<float>(sum / phases.size()));
    }
    return pad;
}

/// A small struck bell or music-box tine.
Buffer Tine(Rng& rng, double frequency, double t60) {
    return Strike(rng, {{frequency, t60, 1.0}, {frequency * 2.76, t60 * 0.45, 0.35}, {frequency * 5.40, t60 * 0.2, 0.12}},
                  0.0015, 6000.0, t60 * 1.2);
}

/// A detuned, worn piano string: harmonic partials, each a little sharp, each with its own decay.
Buffer PianoNote(Rng& rng, double frequency) {
    std::vector<Mode> modes;
    for (int h = 1; h <= 6; ++h) modes.push_back({frequency * h * (1.0 + 0.0015 * h * h), 3.5 / h, 1.0 / h});
    return Strike(rng, Spread(rng, modes, 0.01), 0.004, 2500.0, 4.0);
}

/// An organ note of a few sines, softly attacked.
Buffer OrganNote(double frequency, double seconds, float vibratoDepth) {
    Buffer note(Frames(seconds), 0.0f);
    const Envelope level{{0.0, 0.0}, {0.04, 1.0}, {seconds - 0.12, 0.8}, {seconds, 0.0}};
    double phase = 0;
    for (size_t i = 0; i < note.size(); ++i) {
        const double t = Seconds(i);
        phase += frequency * (1.0 + vibratoDepth * std::sin(2 * kPi * 5.5 * t)) / kSampleRate;
        const double v = std::sin(2 * kPi * phase) + 0.5 * std::sin(4 * kPi * phase) + 0.25 * std::sin(6 * kPi * phase);
        note[i] = level.At(t) * static_cast<float>(v);
    }
    return note;
}

/// Steady noise over the loop: `make` renders loop + crossfade seconds, then the ends meet.
template <class Make>
Buffer SteadyBus(double loop, double crossfade, Make make) {
    Buffer bus = make(loop + crossfade);
    CrossfadeLoop(bus, Frames(loop));
    return bus;
}

/// Moving air: noise through a band that swells and falls slowly.
struct AirShape {
    double centreHz, q;
    double swellHz, quietest;
    float level;
};

Buffer Air(Rng& rng, double loop, double crossfade, const AirShape& shape) {
    return SteadyBus(loop, crossfade, [&](double seconds) {
        Buffer air(Frames(seconds));
        Svf band;
        band.Set(shape.centreHz, shape.q);
        SmoothRandom swell(rng, shape.swellHz, shape.quietest, 1.0);
        for (float& s : air) s = shape.level * swell.Next() * band.BandPass(rng.Noise());
        return air;
    });
}

/// Reverberates the notes bus, folds what rings past the loop's end over its start and adds
/// the steady bus.
Buffer FinishLoop(Buffer notes, const Buffer& steady, double loop, double room, float wet) {
    AddReverb(notes, room, 0.55, wet, 1.0f, 6.0);
    WrapLoop(notes, Frames(loop));
    for (size_t i = 0; i < notes.size() && i < steady.size(); ++i) notes[i] += steady[i];
    return notes;
}

// ---- the start-up theme: D minor, slow chords, a music box that has lost its tune ----

Buffer StartupTheme(Rng& rng) {
    const double loop = 64.0;
    Buffer notes = Silence(loop);
    const std::vector<std::vector<int>> chords = {{D2, A2, F3}, {Bb1, F2, D3}, {G1, D2, Bb2}, {A1, E2, Cs3}};
    for (size_t c = 0; c < chords.size(); ++c) MixAt(notes, Pad(rng, chords[c], 16.0, 4.0, 5.0, 520.0), 16.0 * c, 0.5f);
    const int box[] = {5, 8, 12, 15, 17, 20, 24};  // D minor, upper octave, from A4
    for (double at = 1.0; at < loop - 2.0; at += rng.Range(1.2, 3.2)) {
        const int n = box[rng.Index(7)];
        MixAt(notes, Tine(rng, Note(n) * (1.0 + 0.006 * rng.Range(-1.0, 1.0)), 1.8), at, 0.22f * static_cast<float>(rng.Range(0.5, 1.0)));
    }
    const Buffer steady = Air(rng, loop, 3.0, {700.0, 0.8, 0.1, 0.2, 0.05f});
    return FinishLoop(std::move(notes), steady, loop, 0.9, 0.5f);
}

// ---- the menu's theme: E phrygian, a slow heart under string swells and a worn piano ----

Buffer MenuTheme(Rng& rng) {
    const double loop = 72.0;
    Buffer notes = Silence(loop);
    for (double at = 0.0; at < loop - 0.01; at += 60.0 / 48.0) {
        MixAt(notes, Thump(rng, 0.5, 62.0, 45.0, 0.35), at, 0.5f);
        MixAt(notes, Thump(rng, 0.4, 58.0, 42.0, 0.25), at + 0.28, 0.3f);
    }
    const std::vector<std::vector<int>> swells = {{E2, B2, G2 + 12}, {F2, C3, G2 + 12}, {E2, B2, E3}, {D3 - 12, A2, F3}};
    for (size_t s = 0; s < swells.size(); ++s) MixAt(notes, Pad(rng, swells[s], 14.0, 6.0, 6.0, 800.0), 18.0 * s, 0.35f);
    const int motif[] = {E3 + 12, G2 + 24, F3 + 12, E3 + 12};  // E4 G4 F4 E4
    for (double phrase = 3.0; phrase < loop - 6.0; phrase += 12.0)
        for (int k = 0; k < 4; ++k) MixAt(notes, PianoNote(rng, Note(motif[k])), phrase + 0.9 * k, 0.25f);
    const Buffer steady = Air(rng, loop, 3.0, {1800.0, 1.2, 0.07, 0.1, 0.035f});
    return FinishLoop(std::move(notes), steady, loop, 0.85, 0.45f);
}

// ---- the radio's tune: an old waltz on an organ, heard through a small cracked speaker ----

Buffer RadioTune(Rng& rng) {
    const double beat = 60.0 / 84.0;
    const double loop = beat * 3 * 28;  // 28 bars of three, about a minute
    Buffer notes = Silence(loop);
    // A minor: i - iv - V - i, the tune in the bars' first beats, chords on the other two.
    const int tune[] = {0, 3, 7, 5, 3, 2, 0, -2, 0, 3, 8, 7, 5, 3, 2, 0};
    const int bass[] = {-24, -19, -17, -24};
    const std::vector<std::vector<int>> chords = {{-12, -9, -5}, {-7, -4, 0}, {-5, -1, 2}, {-12, -9, -5}};
    for (int bar = 0; bar < 28; ++bar) {
        const double at = bar * 3 * beat;
        const int harmony = (bar / 2) % 4;
        MixAt(notes, OrganNote(Note(bass[harmony]), beat * 0.9, 0.002f), at, 0.35f);
        for (int b = 1; b < 3; ++b)
            for (int n : chords[static_cast<size_t>(harmony)])
                MixAt(notes, OrganNote(Note(n), beat * 0.7, 0.002f), at + b * beat, 0.1f);
        MixAt(notes, OrganNote(Note(tune[bar % 16] + 12), beat * 2.7, 0.006f), at, 0.3f);
    }
    // The speaker: nothing low, nothing bright, a little wow in the tape.
    HighPass(notes, 320.0);
    LowPass(notes, 3200.0);
    Buffer steady = SteadyBus(loop, 2.0, [&](double seconds) {
        Buffer static_(Frames(seconds));
        Svf band;
        band.Set(2200.0, 0.6);
        for (float& s : static_) s = 0.06f * band.BandPass(rng.Noise());
        for (double t = rng.Range(0.0, 0.3); t < seconds; t += rng.Range(0.05, 0.6))
            MixAt(static_, NoiseBurst(rng, 0.01, 0.004, 1000.0, 6000.0), t, 0.3f * static_cast<float>(rng.Uniform()));
        return static_;
    });
    return FinishLoop(std::move(notes), steady, loop, 0.4, 0.15f);
}

}  // namespace

void AddMusic(Catalogue& sounds) {
    sounds.push_back({"music_startup", "start-up music (BackgroundMusicManager's AudioSource, loop)", true, -3.0, StartupTheme});
    sounds.push_back({"music_menu", "the main menu's music (loop)", true, -3.0, MenuTheme});
    sounds.push_back({"music_radio", "the radio's music (loop)", true, -3.0, RadioTune});
}

}  // namespace locura::assetgen
