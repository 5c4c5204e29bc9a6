/*
 * Supplies the two halves of a synthetic voice: GlottalSource makes a buzz one sample at a time by
 * summing harmonics, and FormantFilter passes a signal through four band-pass filters side by side
 * and mixes the results. The free functions build or reshape a Formants value, returning a new
 * one, and FormantFilter::Set turns it into filter settings before Process is used. GlottalSource
 * carries its phase from one Next to the next, and Pulse reads that same phase.
 */
#include "tools/assetgen/Voice.h"

#include <algorithm>
#include <cmath>

namespace locura::assetgen {

namespace {

constexpr std::array<double, 4> kVoicedBandwidths = {90.0, 110.0, 160.0, 250.0};

Formants MakeVowel(double f1, double f2, double f3, double f4, double g2, double g3) {
    return {{f1, f2, f3, f4}, kVoicedBandwidths, {1.0, g2, g3, 0.12}};
}

}  // namespace

Formants Vowel(char vowel) {
    switch (vowel) {
    case 'a': return MakeVowel(730, 1090, 2440, 3400, 0.50, 0.25);
    case 'e': return MakeVowel(530, 1840, 2480, 3500, 0.45, 0.28);
    case 'i': return MakeVowel(290, 2290, 3010, 3700, 0.35, 0.30);
    case 'o': return MakeVowel(570, 840, 2410, 3300, 0.55, 0.15);
    case 'u': return MakeVowel(320, 870, 2240, 3200, 0.30, 0.10);
    // Other characters, '@' among them, land here on evenly spaced formants.
    default: return MakeVowel(500, 1500, 2500, 3500, 0.45, 0.25);
    }
}

// An amount of 0 gives `from` and 1 gives `to`; it is not clamped, so values outside that range
// extrapolate. Halfway from 'a' to 'i' the first formant is 730 + (290 - 730) * 0.5 = 510 Hz.
Formants Blend(const Formants& from, const Formants& to, double amount) {
    Formants result = from;
    for (size_t i = 0; i < 4; ++i) {
        result.frequency[i] += (to.frequency[i] - from.frequency[i]) * amount;
        result.bandwidth[i] += (to.bandwidth[i] - from.bandwidth[i]) * amount;
        result.gain[i] += (to.gain[i] - from.gain[i]) * amount;
    }
    return result;
}

Formants Scaled(const Formants& formants, double scale) {
    Formants result = formants;
    for (double& frequency : result.frequency) {
        frequency *= scale;
    }
    return result;
}

Formants Breathy(const Formants& formants, double widen) {
    Formants result = formants;
    for (double& bandwidth : result.bandwidth) {
        bandwidth *= widen;
    }
    return result;
}

void FormantFilter::Set(const Formants& formants) {
    for (size_t i = 0; i < 4; ++i) {
        const double frequency = formants.frequency[i];
        // Centre over bandwidth sets the sharpness: 730 / 90 is about 8.1 for the first formant of
        // 'a'. The 1 Hz floor prevents a division by zero.
        m_filters[i].Set(frequency, frequency / std::max(formants.bandwidth[i], 1.0));
        // Alternating signs keep the valleys between parallel formants from filling in.
        m_gains[i] = static_cast<float>((i % 2 == 0 ? 1.0 : -1.0) * formants.gain[i]);
    }
}

float FormantFilter::Process(float input) {
    float sum = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        sum += m_gains[i] * m_filters[i].BandPass(input);
    }
    return sum;
}

// A sine of weight w has mean square w * w / 2, so the running sum of squares gives the RMS for
// every possible harmonic count. Entry k covers harmonics 1 to k + 1: with tilt 1 the second entry
// is 1 / sqrt(0.5 * 1.25), about 1.26.
GlottalSource::GlottalSource(double tilt, double highestHz) : m_highest(std::min(highestHz, 0.45 * kSampleRate)) {
    double power = 0.0;
    for (size_t k = 0; k < m_weights.size(); ++k) {
        m_weights[k] = static_cast<float>(std::pow(static_cast<double>(k + 1), -tilt));
        power += static_cast<double>(m_weights[k]) * m_weights[k];
        m_normalizers[k] = static_cast<float>(1.0 / std::sqrt(0.5 * power));
    }
}

float GlottalSource::Next(double f0) {
    m_phase += f0 / kSampleRate;
    m_phase -= std::floor(m_phase);
    // With a 5000 Hz limit and f0 at 200 Hz this keeps 25 harmonics. At least one survives even
    // when f0 is above the limit.
    const size_t harmonics = std::clamp<size_t>(static_cast<size_t>(m_highest / std::max(f0, 20.0)),
                                                1, m_weights.size());
    // sin(k·x) by the Chebyshev recurrence, in four interleaved chains (harmonics k, k+4, ...)
    // so that the additions do not wait on each other.
    const double x = 2.0 * kPi * m_phase;
    const double s1 = std::sin(x);
    const double twiceCos = 2.0 * std::cos(x);
    const double s2 = twiceCos * s1;
    const double s3 = twiceCos * s2 - s1;
    const double s4 = twiceCos * s3 - s2;
    const double cos2 = 0.5 * twiceCos * twiceCos - 1.0;
    const double twiceCos4 = 2.0 * (2.0 * cos2 * cos2 - 1.0);
    // The recurrence is sin((n+4)x) = 2cos(4x)sin(nx) - sin((n-4)x), so harmonics 1 to 4 need the
    // sines of -3x to 0 as their predecessors.
    double previous[4] = {-s3, -s2, -s1, 0.0};  // sin(-3x) .. sin(0)
    double current[4] = {s1, s2, s3, s4};
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    size_t k = 0;
    for (; k + 4 <= harmonics; k += 4) {
        for (int lane = 0; lane < 4; ++lane) {
            sums[lane] += m_weights[k + lane] * current[lane];
            const double next = twiceCos4 * current[lane] - previous[lane];
            previous[lane] = current[lane];
            current[lane] = next;
        }
    }
    // Up to three harmonics remain, and their sines are already in `current`: with 10, the loop
    // above sums 1 to 8 and lanes 0 and 1 add 9 and 10.
    for (int lane = 0; k + lane < harmonics; ++lane) {
        sums[lane] += m_weights[k + lane] * current[lane];
    }
    const double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    // Roughly unit RMS whatever the pitch, so loudness does not jump with f0.
    return static_cast<float>(sum) * m_normalizers[harmonics - 1];
}

// Zero where the cycle wraps and 1 at its middle. It does not advance the phase, so call it after
// Next for the same sample.
float GlottalSource::Pulse() const {
    return static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * m_phase));
}

}  // namespace locura::assetgen
