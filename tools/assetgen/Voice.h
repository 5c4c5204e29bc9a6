// Simple formant synthesis for the human sounds (breath, whispers, laugh, scream, grunt):
// a band-limited glottal buzz or breath noise shaped by four parallel formant filters.
#pragma once
#include "tools/assetgen/Dsp.h"

#include <array>

namespace locura::assetgen {

/// Four formants of a vowel: centre frequencies, bandwidths (Hz) and relative levels.
struct Formants {
    std::array<double, 4> frequency;
    std::array<double, 4> bandwidth;
    std::array<double, 4> gain;
};

/// Vowels of an adult voice: 'a', 'e', 'i', 'o', 'u', and '@' for the neutral schwa.
Formants Vowel(char vowel);
Formants Blend(const Formants& from, const Formants& to, double amount);
/// A smaller (scale > 1) or larger (scale < 1) vocal tract: every formant moves by scale.
Formants Scaled(const Formants& formants, double scale);
/// Wider bandwidths, as in breath and whisper where no vocal folds ring the tract.
Formants Breathy(const Formants& formants, double widen);

class FormantFilter {
public:
    void Set(const Formants& formants);
    float Process(float input);

private:
    std::array<Svf, 4> m_filters;
    std::array<float, 4> m_gains = {};
};

/// Band-limited glottal buzz: a sum of harmonics up to the Nyquist limit with a spectral
/// tilt (higher tilt = softer, darker voice), so even a high scream does not alias.
class GlottalSource {
public:
    /// Harmonics above highestHz are left out: a voice that is filtered darker anyway
    /// need not pay for them.
    explicit GlottalSource(double tilt, double highestHz = 0.45 * kSampleRate);
    /// Next sample at fundamental f0 (Hz). Pulse() is the cycle's opening, 0..1, for noise
    /// that should puff with each glottal pulse.
    float Next(double f0);
    float Pulse() const;

private:
    std::array<float, 256> m_weights = {};
    std::array<float, 256> m_normalizers = {};  // for k harmonics: 1 / RMS of their sum
    double m_highest;
    double m_phase = 0.0;
};

}  // namespace locura::assetgen
