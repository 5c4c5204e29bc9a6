// Interface sounds: menu clicks, and the security keypad's key beep, accept chime, error
// buzzer and the panel's open and close.
#include "tools/assetgen/Catalogue.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <cmath>

namespace locura::assetgen {

namespace {

// A tone from a small piezo or speaker: a sine with a little second harmonic, with soft ends.
Buffer Beep(double frequency, double seconds, double harmonic) {
    Buffer beep(Frames(seconds), 0.0f);
    for (size_t i = 0; i < beep.size(); ++i) {
        const double t = Seconds(i);
        beep[i] = static_cast<float>(std::sin(2.0 * kPi * frequency * t) + harmonic * std::sin(4.0 * kPi * frequency * t));
    }
    FadeEdges(beep, 0.004, 0.012);
    return beep;
}

// A plastic key or switch: a bright tick with a short body.
Buffer Tick(Rng& rng, double pitch, double seconds) {
    Buffer tick = Silence(seconds);
    MixAt(tick, NoiseBurst(rng, 0.01, 0.003, 1500.0, 9000.0), 0.0, 0.6f);
    MixAt(tick, Strike(rng, {{pitch, 0.02, 1.0}, {pitch * 2.7, 0.012, 0.5}}, 0.001, 8000.0, seconds), 0.0, 0.8f);
    return tick;
}

Buffer KeypadBeep(Rng& rng) {
    Buffer key = Tick(rng, 2400.0, 0.16);
    MixAt(key, Beep(1320.0, 0.11, 0.15), 0.008, 0.5f);
    BandPass(key, 1800.0, 0.5);  // the panel's tiny speaker
    return key;
}

Buffer KeypadError(Rng& rng) {
    // Two low buzzes with a hard edge: a square-ish tone chopped at 50 Hz.
    Buffer error = Silence(0.62);
    GlottalSource buzz(0.9);
    for (int pulse = 0; pulse < 2; ++pulse) {
        Buffer tone(Frames(0.24), 0.0f);
        for (size_t i = 0; i < tone.size(); ++i) {
            const double chop = std::sin(2.0 * kPi * 50.0 * Seconds(i)) > -0.3 ? 1.0 : 0.35;
            tone[i] = static_cast<float>(chop) * SoftClip(buzz.Next(180.0), 2.0f);
        }
        FadeEdges(tone, 0.005, 0.02);
        MixAt(error, tone, 0.01 + 0.3 * pulse, 1.0f);
    }
    MixAt(error, NoiseBurst(rng, 0.01, 0.003, 1500.0, 9000.0), 0.0, 0.3f);
    BandPass(error, 900.0, 0.4);
    return error;
}

Buffer KeypadOk(Rng& rng) {
    Buffer ok = Silence(0.75);
    MixAt(ok, Beep(1046.5, 0.1, 0.12), 0.01, 0.6f);
    MixAt(ok, Beep(1568.0, 0.16, 0.12), 0.13, 0.6f);
    // The electric lock lets go.
    MixAt(ok, Strike(rng, {{420.0, 0.05, 1.0}, {1150.0, 0.03, 0.6}, {2600.0, 0.02, 0.4}}, 0.003, 5000.0, 0.2), 0.36, 0.9f);
    MixAt(ok, Thump(rng, 0.15, 150.0, 100.0, 0.05), 0.36, 0.5f);
    AddReverb(ok, 0.3, 0.5, 0.1f, 1.0f, 0.0);
    return ok;
}

Buffer Panel(Rng& rng, bool opening) {
    Buffer panel = Silence(0.45);
    MixAt(panel, Tick(rng, 1500.0, 0.12), 0.0, 0.8f);
    // A short electronic sweep: up when the panel lights, down when it goes dark.
    const double from = opening ? 600.0 : 1400.0;
    const double to = opening ? 1400.0 : 600.0;
    Buffer sweep(Frames(0.18), 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < sweep.size(); ++i) {
        const double x = static_cast<double>(i) / sweep.size();
        phase += (from + (to - from) * x) / kSampleRate;
        sweep[i] = static_cast<float>(std::sin(2.0 * kPi * phase));
    }
    FadeEdges(sweep, 0.02, 0.06);
    MixAt(panel, sweep, 0.04, 0.35f);
    return panel;
}

}  // namespace

void AddInterfaceSounds(Catalogue& sounds) {
    sounds.push_back({"ui_click", "menu buttons", false, -6.0, [](Rng& rng) { return Tick(rng, 2200.0, 0.08); }});
    sounds.push_back({"ui_back", "menu back and close buttons", false, -6.0, [](Rng& rng) { return Tick(rng, 1300.0, 0.1); }});
    sounds.push_back({"keypad_beep", "NumericKeypad.buttonSound", false, -4.0, KeypadBeep});
    sounds.push_back({"keypad_error", "NumericKeypad.deniedSound", false, -3.0,
                      [](Rng& rng) { return ForPhoneSpeaker(KeypadError(rng)); }});
    sounds.push_back({"keypad_ok", "NumericKeypad.correctSound", false, -3.0, KeypadOk});
    sounds.push_back({"panel_open", "code panel panelShowSound", false, -5.0, [](Rng& rng) { return Panel(rng, true); }});
    sounds.push_back({"panel_close", "code panel panelCloseSound", false, -5.0, [](Rng& rng) { return Panel(rng, false); }});
}

}  // namespace locura::assetgen
