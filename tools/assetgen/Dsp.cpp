/*
 * Turns random numbers and impulses into sound at one fixed sample rate, in two layers. The noise
 * colours, filters, resonators and reverb work one sample per call and keep their history between
 * calls, so samples must go through in time order and a new object starts from rest. The buffer
 * helpers at the end work in place on whole buffers, the filter and reverb ones by running such an
 * object over them. Randomness comes only from the Rng passed in, so the same seed with the same
 * order of draws repeats a sound.
 */
#include "tools/assetgen/Dsp.h"

#include <algorithm>
#include <cmath>

namespace locura::assetgen {

namespace {

// Time for an exponential decay to fall by 60 dB: ln(1000).
constexpr double kLn1000 = 6.907755278982137;

// The upper limit is 10804.5 Hz, just under half the sample rate, where the tangent in Svf::Set
// would blow up.
double ClampFrequency(double frequency) {
    return std::clamp(frequency, 1.0, 0.49 * kSampleRate);
}

// S-curve from 0 to 1 with flat ends; as smooth to the ear as a raised cosine, and cheaper.
double SmoothStep(double x) {
    // x = 0.25 gives 0.0625 * 2.5 = 0.15625. The slope 6x(1 - x) is zero at both ends, so
    // neighbouring segments join without a corner.
    return x * x * (3.0 - 2.0 * x);
}

}  // namespace

size_t Frames(double seconds) {
    // Rounds to the nearest frame: 0.002 s is 44.1, so 44. Negative times give 0 here, as a cast
    // to size_t would turn them into a huge count.
    return seconds <= 0.0 ? 0 : static_cast<size_t>(std::lround(seconds * kSampleRate));
}

double Seconds(size_t frames) {
    return static_cast<double>(frames) / kSampleRate;
}

Buffer Silence(double seconds) {
    return Buffer(Frames(seconds), 0.0f);
}

// ---- Rng ----

Rng::Rng(uint64_t seed) : m_state(0), m_increment((seed << 1u) | 1u) {
    // PCG seeding: one step brings in the increment, the seed is added, and another step scatters
    // it. The increment is forced odd, which the generator needs for its full period.
    NextU32();
    m_state += seed ^ 0x853c49e6748fea9bULL;
    NextU32();
}

uint32_t Rng::NextU32() {
    const uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_increment;
    // The output comes from the state before this step; its top five bits choose how far the word
    // is rotated.
    const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift of 32, undefined for a 32-bit value, into 0 when the rotation is
    // 0.
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

double Rng::Uniform() {
    // Dividing by 2^32 keeps even the largest draw, 4294967295, below 1.
    return NextU32() * (1.0 / 4294967296.0);
}

double Rng::Range(double lo, double hi) {
    return lo + (hi - lo) * Uniform();
}

int Rng::Index(int count) {
    // No number is drawn here, so going from one choice to two shifts all later draws of the
    // stream.
    if (count <= 1) {
        return 0;
    }
    return static_cast<int>(Uniform() * count);
}

bool Rng::Chance(double probability) {
    return Uniform() < probability;
}

float Rng::Noise() {
    return static_cast<float>(2.0 * Uniform() - 1.0);
}

double Rng::Gauss() {
    const double u1 = 1.0 - Uniform();  // (0, 1]: the logarithm stays finite
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

// ---- noise colours ----

float PinkNoise::Next(Rng& rng) {
    const float white = rng.Noise();
    // Six leaky sums share one white sample. Factors near 1 remember long and carry the lows,
    // smaller ones forget quickly, and together they approximate the pink slope.
    m_b[0] = 0.99886f * m_b[0] + white * 0.0555179f;
    m_b[1] = 0.99332f * m_b[1] + white * 0.0750759f;
    m_b[2] = 0.96900f * m_b[2] + white * 0.1538520f;
    m_b[3] = 0.86650f * m_b[3] + white * 0.3104856f;
    m_b[4] = 0.55000f * m_b[4] + white * 0.5329522f;
    m_b[5] = -0.7616f * m_b[5] - white * 0.0168980f;
    const float pink = m_b[0] + m_b[1] + m_b[2] + m_b[3] + m_b[4] + m_b[5] + m_b[6] + white * 0.5362f;
    // Stored after the sum, so this term enters one sample late.
    m_b[6] = white * 0.115926f;
    return pink * 0.2f;
}

float BrownNoise::Next(Rng& rng) {
    // The leak pulls the sum back towards zero. White noise of about 0.577 RMS settles near 0.0577
    // / sqrt(1 - 0.995^2), about 0.58 RMS.
    m_value = 0.995f * m_value + 0.1f * rng.Noise();
    return m_value;
}

// ---- filters ----

void Svf::Set(double frequency, double q) {
    // Only coefficients change here, not the state in m_ic1 and m_ic2, so the filter can be
    // retuned in the middle of a sound. The tangent makes the cutoff land on the requested
    // frequency despite the bilinear transform's warping.
    m_g = std::tan(kPi * ClampFrequency(frequency) / kSampleRate);
    m_k = 1.0 / std::max(q, 0.05);
    m_a1 = 1.0 / (1.0 + m_g * (m_g + m_k));
    m_a2 = m_g * m_a1;
    m_a3 = m_g * m_a2;
}

// Each call advances the state, so one input sample should pass through just one of Process,
// LowPass, BandPass or HighPass. To use several bands, take them from a single Process result.
Svf::Outputs Svf::Process(float input) {
    const double v3 = input - m_ic2;
    const double v1 = m_a1 * m_ic1 + m_a2 * v3;
    const double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    // Scaling the band by m_k gives it unity gain at the centre; the high output is the remainder,
    // so the three add up to the input.
    return {static_cast<float>(v2), static_cast<float>(m_k * v1),
            static_cast<float>(input - m_k * v1 - v2)};
}

void OnePole::Set(double frequency) {
    // The share of the remaining distance covered per sample: at 20 Hz about 0.0057.
    m_coefficient = static_cast<float>(1.0 - std::exp(-2.0 * kPi * ClampFrequency(frequency) / kSampleRate));
}

float OnePole::Process(float input) {
    m_state += m_coefficient * (input - m_state);
    return m_state;
}

void Resonator::Set(const Mode& mode) {
    const double w = 2.0 * kPi * ClampFrequency(mode.frequency) / kSampleRate;
    // The decay per sample, chosen so that r to the power t60 * kSampleRate is 1/1000, or -60 dB.
    // The floor on t60 avoids a division by zero.
    const double r = std::exp(-kLn1000 / (std::max(mode.t60, 0.001) * kSampleRate));
    m_b1 = 2.0 * r * std::cos(w);
    m_b2 = -r * r;
    // An impulse then rings with a peak of mode.gain.
    m_gain = mode.gain * std::sin(w);
}

float Resonator::Process(float input) {
    const double y = m_b1 * m_y1 + m_b2 * m_y2 + m_gain * input;
    m_y2 = m_y1;
    m_y1 = y;
    return static_cast<float>(y);
}

ModalBody::ModalBody(const std::vector<Mode>& modes) : m_resonators(modes.size()) {
    for (size_t i = 0; i < modes.size(); ++i) {
        m_resonators[i].Set(modes[i]);
    }
}

float ModalBody::Process(float input) {
    // A default-constructed body has no resonators and returns silence.
    float sum = 0.0f;
    for (Resonator& resonator : m_resonators) {
        sum += resonator.Process(input);
    }
    return sum;
}

// ---- control signals ----

SmoothRandom::SmoothRandom(Rng& rng, double rateHz, double low, double high)
    : m_rng(&rng), m_step(rateHz / kSampleRate), m_low(low), m_high(high) {
    // Construction takes two draws from the caller's stream, and later segments draw from it too,
    // so the Rng must outlive this object.
    m_from = m_rng->Range(m_low, m_high);
    m_to = m_rng->Range(m_low, m_high);
}

float SmoothRandom::Next() {
    m_phase += m_step;
    if (m_phase >= 1.0) {
        // Subtracting 1 instead of resetting keeps the fraction, so the rate does not drift. At 5
        // Hz a new target comes every 4410 samples.
        m_phase -= 1.0;
        m_from = m_to;
        m_to = m_rng->Range(m_low, m_high);
    }
    return static_cast<float>(m_from + (m_to - m_from) * SmoothStep(m_phase));
}

Envelope::Envelope(std::initializer_list<std::pair<double, double>> points) : m_points(points) {}

Envelope::Envelope(std::vector<std::pair<double, double>> points) : m_points(std::move(points)) {}

float Envelope::At(double seconds) const {
    if (m_points.empty()) {
        return 0.0f;
    }
    if (seconds <= m_points.front().first) {
        return static_cast<float>(m_points.front().second);
    }
    for (size_t i = 1; i < m_points.size(); ++i) {
        const auto& [t1, v1] = m_points[i];
        // Strictly less: where two inner points share a time, the later value holds from that
        // moment, which makes a step.
        if (seconds < t1) {
            const auto& [t0, v0] = m_points[i - 1];
            const double span = t1 - t0;
            const double x = span > 0.0 ? (seconds - t0) / span : 1.0;
            return static_cast<float>(v0 + (v1 - v0) * SmoothStep(x));
        }
    }
    return static_cast<float>(m_points.back().second);
}

double Envelope::End() const {
    return m_points.empty() ? 0.0 : m_points.back().first;
}

float StrikeEnvelope(double seconds, double attack, double t60) {
    if (seconds < 0.0) {
        return 0.0f;
    }
    // With a zero attack this branch is never taken, so nothing divides by zero. Both branches
    // meet at 1 when the attack ends.
    if (seconds < attack) {
        return static_cast<float>(seconds / attack);
    }
    return static_cast<float>(std::exp(-kLn1000 * (seconds - attack) / t60));
}

// ---- reverb ----

Reverb::Reverb(double roomSize, double damping)
    : m_feedback(static_cast<float>(0.7 + 0.28 * std::clamp(roomSize, 0.0, 1.0))),
      m_damping(static_cast<float>(0.4 * std::clamp(damping, 0.0, 1.0))) {
    // Classic tunings at 44.1 kHz, scaled to our rate; mutually prime so echoes do not pile up.
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int kAllPasses[] = {556, 441, 341, 225};
    // The scale is 0.5 at 22050 Hz: the 1116-sample comb becomes 558 samples, the same 25 ms.
    const double scale = kSampleRate / 44100.0;
    for (int length : kCombs) {
        m_combs.push_back({std::vector<float>(static_cast<size_t>(length * scale), 0.0f)});
    }
    for (int length : kAllPasses) {
        m_allPasses.push_back({std::vector<float>(static_cast<size_t>(length * scale), 0.0f)});
    }
}

float Reverb::Process(float input) {
    // Scaled down first because the combs build up: at the top feedback of 0.98 a steady input
    // grows about 50-fold in each.
    const float scaled = input * 0.015f;
    float sum = 0.0f;
    for (Comb& comb : m_combs) {
        // Read before the slot is overwritten: it holds what was stored one full line length ago.
        const float out = comb.line[comb.index];
        comb.store = out * (1.0f - m_damping) + comb.store * m_damping;
        // Feedback stays at or below 0.98 and the damping filter adds no gain, so each trip round
        // the line loses level and the tail dies out.
        comb.line[comb.index] = scaled + comb.store * m_feedback;
        comb.index = (comb.index + 1) % comb.line.size();
        sum += out;
    }
    // The combs ran in parallel; the all-passes run in series, each fed by the one before, and
    // thicken the echoes.
    for (AllPass& pass : m_allPasses) {
        const float delayed = pass.line[pass.index];
        pass.line[pass.index] = sum + delayed * 0.5f;
        pass.index = (pass.index + 1) % pass.line.size();
        sum = delayed - sum;
    }
    return sum * 3.0f;
}

// ---- buffer helpers ----

float SoftClip(float x, float drive) {
    // Dividing by tanh(drive) maps an input of 1 to 1 at any positive drive; drive must not be 0.
    return std::tanh(x * drive) / std::tanh(drive);
}

float DbToGain(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

void MixAt(Buffer& target, const Buffer& source, double startSeconds, float gain) {
    const size_t start = Frames(startSeconds);
    // `source` must not be `target` itself: growing would lengthen both, and the loop would then
    // run past the end.
    if (target.size() < start + source.size()) {
        target.resize(start + source.size(), 0.0f);
    }
    for (size_t i = 0; i < source.size(); ++i) {
        target[start + i] += source[i] * gain;
    }
}

void NormalizePeak(Buffer& buffer, double peakDb) {
    float peak = 0.0f;
    for (float sample : buffer) {
        peak = std::max(peak, std::abs(sample));
    }
    // An empty or silent buffer has no peak to scale by and stays as it is.
    if (peak <= 0.0f) {
        return;
    }
    const float scale = DbToGain(peakDb) / peak;
    for (float& sample : buffer) {
        sample *= scale;
    }
}

void FadeEdges(Buffer& buffer, double inSeconds, double outSeconds) {
    // Fades are capped at the buffer length; in a very short sound they overlap and both apply.
    const size_t in = std::min(Frames(inSeconds), buffer.size());
    const size_t out = std::min(Frames(outSeconds), buffer.size());
    for (size_t i = 0; i < in; ++i) {
        buffer[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
    }
    for (size_t i = 0; i < out; ++i) {
        buffer[buffer.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
    }
}

void AddReverb(Buffer& buffer, double roomSize, double damping, float wet, float dry, double tailSeconds) {
    // The silence goes on first so that the reverb has frames to ring out into.
    buffer.resize(buffer.size() + Frames(tailSeconds), 0.0f);
    Reverb reverb(roomSize, damping);
    for (float& sample : buffer) {
        sample = dry * sample + wet * reverb.Process(sample);
    }
}

void LowPass(Buffer& buffer, double frequency, double q) {
    Svf filter;
    filter.Set(frequency, q);
    for (float& sample : buffer) {
        sample = filter.LowPass(sample);
    }
}

void HighPass(Buffer& buffer, double frequency, double q) {
    Svf filter;
    filter.Set(frequency, q);
    for (float& sample : buffer) {
        sample = filter.HighPass(sample);
    }
}

void BandPass(Buffer& buffer, double frequency, double q) {
    Svf filter;
    filter.Set(frequency, q);
    for (float& sample : buffer) {
        sample = filter.BandPass(sample);
    }
}

void CrossfadeLoop(Buffer& buffer, size_t loopFrames) {
    if (buffer.size() <= loopFrames) {
        return;
    }
    const size_t overlap = std::min(buffer.size() - loopFrames, loopFrames);
    for (size_t i = 0; i < overlap; ++i) {
        // With 12 frames and a loop of 10, frame 0 becomes frame 10, the one that follows the
        // loop's last frame in the render, so the repeat runs on unbroken. Frame 1 mixes frames 1
        // and 11 at 0.707 each. The squared gains add up to 1, which keeps the level of unrelated
        // noise steady.
        const double angle = 0.5 * kPi * static_cast<double>(i) / overlap;
        buffer[i] = static_cast<float>(buffer[i] * std::sin(angle) + buffer[loopFrames + i] * std::cos(angle));
    }
    buffer.resize(loopFrames);
}

void WrapLoop(Buffer& buffer, size_t loopFrames) {
    // The result has exactly loopFrames frames: a short render is padded with silence. Handling 0
    // here also keeps the modulo below valid.
    if (loopFrames == 0 || buffer.size() <= loopFrames) {
        buffer.resize(loopFrames, 0.0f);
        return;
    }
    for (size_t i = loopFrames; i < buffer.size(); ++i) {
        // A tail longer than the loop folds more than once: with a loop of 100, frame 250 lands on
        // frame 50.
        buffer[(i - loopFrames) % loopFrames] += buffer[i];
    }
    buffer.resize(loopFrames);
}

}  // namespace locura::assetgen
