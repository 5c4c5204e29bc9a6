// Building blocks of the sound generator: a seeded random source, noise colours, filters,
// resonators, envelopes, a small reverb and buffer helpers. Mono float samples at one rate.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace locura::assetgen {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

size_t Frames(double seconds);
double Seconds(size_t frames);
Buffer Silence(double seconds);

/// Per-sound random stream (PCG32). The game's Random is one global stream; here every sound
/// owns a stream seeded from its name, so adding or changing one sound never alters another.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint32_t NextU32();
    /// Uniform over [0, 1).
    double Uniform();
    /// Uniform over [lo, hi).
    double Range(double lo, double hi);
    /// Uniform integer over 0 .. count-1.
    int Index(int count);
    bool Chance(double probability);
    /// White noise sample in [-1, 1).
    float Noise();
    /// Standard normal (Box-Muller).
    double Gauss();

private:
    uint64_t m_state;
    uint64_t m_increment;
};

/// Pink noise (-3 dB per octave) from white noise, Paul Kellet's refined filter.
class PinkNoise {
public:
    float Next(Rng& rng);

private:
    float m_b[7] = {};
};

/// Brown noise (-6 dB per octave): a leaky integral of white noise, roughly unit range.
class BrownNoise {
public:
    float Next(Rng& rng);

private:
    float m_value = 0.0f;
};

/// Topology-preserving state-variable filter; stays stable while its frequency is swept
/// every sample, which the wind, breath and formant sounds rely on.
class Svf {
public:
    struct Outputs {
        float low;
        float band;  // unity gain at the centre frequency
        float high;
    };
    void Set(double frequency, double q);
    Outputs Process(float input);
    float LowPass(float input) { return Process(input).low; }
    float BandPass(float input) { return Process(input).band; }
    float HighPass(float input) { return Process(input).high; }

private:
    double m_g = 0.0, m_k = 1.0, m_a1 = 0.0, m_a2 = 0.0, m_a3 = 0.0;
    double m_ic1 = 0.0, m_ic2 = 0.0;
};

/// One-pole low-pass; High() gives the complementary high-pass of the same input.
class OnePole {
public:
    void Set(double frequency);
    float Process(float input);
    float High(float input) { return input - Process(input); }

private:
    float m_coefficient = 1.0f;
    float m_state = 0.0f;
};

/// A struck mode of a body: frequency, time to fall by 60 dB, relative level.
struct Mode {
    double frequency;
    double t60;
    double gain;
};

/// Two-pole resonator that rings at one mode when excited.
class Resonator {
public:
    void Set(const Mode& mode);
    float Process(float input);

private:
    double m_b1 = 0.0, m_b2 = 0.0, m_gain = 0.0;
    double m_y1 = 0.0, m_y2 = 0.0;
};

/// A bank of resonators in parallel: the sound of a wooden board, a metal plate or a bell.
class ModalBody {
public:
    ModalBody() = default;
    explicit ModalBody(const std::vector<Mode>& modes);
    float Process(float input);

private:
    std::vector<Resonator> m_resonators;
};

/// Value noise: random levels at a given rate, joined by S-curves. Drives gusts,
/// jitter and slow wandering of filter frequencies.
class SmoothRandom {
public:
    SmoothRandom(Rng& rng, double rateHz, double low, double high);
    float Next();

private:
    Rng* m_rng;
    double m_step;
    double m_low, m_high;
    double m_phase = 0.0;
    double m_from, m_to;
};

/// Breakpoint envelope over time in seconds; points must be in time order. Between points
/// the value follows an S-curve (smoothstep), so there are no corners to click.
class Envelope {
public:
    Envelope(std::initializer_list<std::pair<double, double>> points);
    explicit Envelope(std::vector<std::pair<double, double>> points);
    float At(double seconds) const;
    double End() const;

private:
    std::vector<std::pair<double, double>> m_points;
};

/// Percussive envelope: a short linear attack then an exponential fall by 60 dB in t60.
float StrikeEnvelope(double seconds, double attack, double t60);

/// Mono Schroeder-Moorer reverb (eight damped combs, four all-passes).
class Reverb {
public:
    /// roomSize 0..1 sets the comb feedback, damping 0..1 darkens the tail.
    Reverb(double roomSize, double damping);
    float Process(float input);

private:
    struct Comb {
        std::vector<float> line;
        size_t index = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        size_t index = 0;
    };
    std::vector<Comb> m_combs;
    std::vector<AllPass> m_allPasses;
    float m_feedback;
    float m_damping;
};

float SoftClip(float x, float drive);
float DbToGain(double db);

/// Adds `source` × gain into `target` from startSeconds on, growing `target` when needed.
void MixAt(Buffer& target, const Buffer& source, double startSeconds, float gain = 1.0f);
/// Scales so that the highest absolute sample sits at peakDb (dB full scale).
void NormalizePeak(Buffer& buffer, double peakDb);
/// Short raised-cosine fades at both ends so a one-shot never starts or ends with a click.
void FadeEdges(Buffer& buffer, double inSeconds, double outSeconds);
/// Adds `seconds` of silence at the end, then runs the reverb over all of it.
void AddReverb(Buffer& buffer, double roomSize, double damping, float wet, float dry, double tailSeconds);
void LowPass(Buffer& buffer, double frequency, double q = 0.7071);
void HighPass(Buffer& buffer, double frequency, double q = 0.7071);
void BandPass(Buffer& buffer, double frequency, double q);

/// Seamless loop of loopFrames from a longer render: the frames past the loop end are blended
/// over its start with an equal-power crossfade. Suits steady noise (rain, wind, static).
void CrossfadeLoop(Buffer& buffer, size_t loopFrames);
/// Seamless loop of loopFrames for event sounds (beats, rings, laughs): the tail that rings on
/// past the loop end is added onto the start, as it would be heard when the loop repeats.
void WrapLoop(Buffer& buffer, size_t loopFrames);

}  // namespace locura::assetgen
