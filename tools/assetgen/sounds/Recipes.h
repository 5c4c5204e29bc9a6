// Recipes shared by several sound families: thumps, struck bodies, creaks (stick-slip
// friction), breath noise, voiced speech-like lines and whispered phrases.
#pragma once
#include "tools/assetgen/Dsp.h"
#include "tools/assetgen/Voice.h"

#include <functional>
#include <vector>

namespace locura::assetgen {

/// A low body thump: a sine gliding from fromHz down to toHz, ringing out in t60,
/// with a little noise at the attack for the contact.
Buffer Thump(Rng& rng, double seconds, double fromHz, double toHz, double t60);

/// Band-limited noise with a percussive envelope.
Buffer NoiseBurst(Rng& rng, double seconds, double t60, double lowHz, double highHz);

/// A body struck once: a short noise excitation (brightness = its low-pass) through the modes.
Buffer Strike(Rng& rng, const std::vector<Mode>& modes, double excitationSeconds, double brightnessHz,
              double seconds);

/// Modes of a struck object with random spread: each base frequency and decay is varied by
/// up to `spread` (relative), so variants of one object sound alike but not identical.
std::vector<Mode> Spread(Rng& rng, const std::vector<Mode>& modes, double spread);

/// Stick-slip friction (hinges, floorboards, drawers): an impulse train whose rate follows
/// rateHz, with per-pulse jitter, exciting a resonant body; `level` shapes the loudness.
Buffer Creak(Rng& rng, const Envelope& rateHz, const Envelope& level, const std::vector<Mode>& body,
             double jitter);

/// Breath through the mouth or nose: coloured noise shaped by formants that move from `from`
/// to `to` over the phase, with the flutter of turbulent air.
Buffer BreathNoise(Rng& rng, double seconds, const Envelope& level, const Formants& from, const Formants& to);

/// What a voice does at one instant.
struct VoiceState {
    double f0 = 120.0;  // Hz
    double voiced = 0.0; // level of the buzz
    double noise = 0.0;  // level of the breath noise through the same formants
    Formants formants = Vowel('@');
};

/// Renders a voice driven sample by sample by `control(t)`: the laugh, the scream, grunts.
/// jitter (relative) adds the small pitch wander that makes a voice sound alive; harmonics
/// above highestHz are left out (see GlottalSource).
Buffer Speak(Rng& rng, double seconds, double tilt, double jitter, const std::function<VoiceState(double)>& control,
             double highestHz = 0.45 * kSampleRate);

/// An unvoiced, unintelligible whispered phrase of about `seconds`: syllables of hissed
/// consonants and breathy vowels. tractScale > 1 gives a smaller (younger) voice.
Buffer Whisper(Rng& rng, double seconds, double tractScale);

// A phone speaker plays nothing below about 300 Hz: what matters for play is thinned below
// that (two high-pass stages), so its weight moves to the part a phone carries.
Buffer ForPhoneSpeaker(Buffer sound);

}  // namespace locura::assetgen
