// The generator's building blocks where a fault would not show in a spectrogram at a glance:
// filter gains, resonator decay, band limiting, loop joins, envelopes, the WAV writer and the
// finishing of a rendered sound.
#include "tools/assetgen/Dsp.h"
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/Voice.h"
#include "tools/assetgen/Wav.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace locura::assetgen {
namespace {

// Full-scale sine starting at phase zero. Over whole periods its RMS is sqrt(0.5), the figure the
// filter test divides by to turn a measured level into a gain.
Buffer Sine(double frequency, double seconds) {
    Buffer sine(Frames(seconds));
    for (size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<float>(std::sin(2.0 * kPi * frequency * Seconds(i)));
    }
    return sine;
}

// Level from index `from` to the end, summed in double. `from` must lie below the buffer's size,
// since the count left over is the divisor.
double Rms(const Buffer& buffer, size_t from) {
    double sum = 0.0;
    for (size_t i = from; i < buffer.size(); ++i) {
        sum += static_cast<double>(buffer[i]) * buffer[i];
    }
    return std::sqrt(sum / static_cast<double>(buffer.size() - from));
}

// Amplitude of one frequency in a signal (a single DFT bin).
double Magnitude(const Buffer& buffer, double frequency) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < buffer.size(); ++i) {
        const double angle = 2.0 * kPi * frequency * Seconds(i);
        re += buffer[i] * std::cos(angle);
        im += buffer[i] * std::sin(angle);
    }
    // A sine of amplitude A correlates to A * N / 2, so 2 / N gives A back. This is exact when the
    // frequency completes whole periods in the buffer, as 3000 Hz does in 0.2 s with 600 of them.
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(buffer.size());
}

TEST(Svf, PassesAndStopsWhereItShould) {
    enum class Kind { Low, Band, High };
    struct Case {
        Kind kind;
        double cutoff;
        double q;
        double tone;
        double minGain;
        double maxGain;
    };
    const Case cases[] = {
        {Kind::Low, 1000.0, 0.7071, 100.0, 0.97, 1.03},   // pass band
        {Kind::Low, 1000.0, 0.7071, 1000.0, 0.68, 0.74},  // -3 dB at the cutoff
        {Kind::Low, 1000.0, 0.7071, 8000.0, 0.0, 0.03},   // two octaves and more above: -36 dB
        {Kind::High, 1000.0, 0.7071, 8000.0, 0.95, 1.05},
        {Kind::High, 1000.0, 0.7071, 100.0, 0.0, 0.02},
        {Kind::Band, 2000.0, 5.0, 2000.0, 0.97, 1.03},    // unity at the centre
        {Kind::Band, 2000.0, 5.0, 500.0, 0.0, 0.06},
        {Kind::Band, 2000.0, 5.0, 8000.0, 0.0, 0.06},
    };
    for (const Case& c : cases) {
        // A new filter for each case, so no state rings over from the tone before.
        Svf filter;
        filter.Set(c.cutoff, c.q);
        Buffer signal = Sine(c.tone, 0.5);
        for (float& sample : signal) {
            const Svf::Outputs out = filter.Process(sample);
            sample = c.kind == Kind::Low ? out.low : c.kind == Kind::Band ? out.band : out.high;
        }
        // Skipping the first quarter second lets the filter's start-up transient die away.
        // Dividing by a sine's own RMS makes an untouched tone read 1.0, and the cutoff case about
        // 0.707.
        const double gain = Rms(signal, signal.size() / 2) / std::sqrt(0.5);
        EXPECT_GE(gain, c.minGain) << "cutoff " << c.cutoff << " tone " << c.tone;
        EXPECT_LE(gain, c.maxGain) << "cutoff " << c.cutoff << " tone " << c.tone;
    }
}

TEST(Resonator, RingsAtItsFrequencyAndFallsSixtyDecibelsInT60) {
    Resonator resonator;
    resonator.Set({440.0, 0.5, 1.0});
    Buffer ring(Frames(0.6));
    for (size_t i = 0; i < ring.size(); ++i) {
        // A single unit impulse excites the resonator; everything after sample 0 is its free
        // ringing.
        ring[i] = resonator.Process(i == 0 ? 1.0f : 0.0f);
    }
    // Ten milliseconds hold 4.4 periods of 440 Hz, so the window is sure to contain crests
    // whatever the phase. The latest window ends at 0.51 s, inside the 0.6 s buffer.
    const auto peakNear = [&](double seconds) {
        float peak = 0.0f;
        for (size_t i = Frames(seconds); i < Frames(seconds + 0.01); ++i) {
            peak = std::max(peak, std::abs(ring[i]));
        }
        return peak;
    };
    EXPECT_NEAR(peakNear(0.0), 1.0, 0.02);
    // A fall of 60 dB is an amplitude ratio of 0.001 between the two windows, which lie exactly
    // one T60 apart.
    EXPECT_NEAR(20.0 * std::log10(peakNear(0.5) / peakNear(0.0)), -60.0, 1.5);
    int crossings = 0;
    for (size_t i = 1; i < Frames(0.1); ++i) {
        crossings += (ring[i - 1] < 0.0f) != (ring[i] < 0.0f) ? 1 : 0;
    }
    // Each cycle crosses zero twice: 88 crossings in 0.1 s give 88 / 2 / 0.1 = 440 Hz. One
    // crossing more or less shifts the result by 5 Hz, so the tolerance allows for two.
    EXPECT_NEAR(crossings / 2.0 / 0.1, 440.0, 10.0);
}

TEST(GlottalSource, StaysBelowNyquistAtAnyPitch) {
    // At 3 kHz only three harmonics fit; a fourth would fold back to 22050 - 12000 Hz.
    GlottalSource source(0.5);
    Buffer buzz(Frames(0.2));
    for (float& sample : buzz) {
        sample = source.Next(3000.0);
    }
    // The three probed frequencies all complete whole periods in 0.2 s, so a steady harmonic does
    // not leak into another's bin and the 1e-3 limit measures folding alone.
    EXPECT_GT(Magnitude(buzz, 3000.0), 0.5);
    EXPECT_GT(Magnitude(buzz, 9000.0), 0.2);
    EXPECT_LT(Magnitude(buzz, kSampleRate - 12000.0), 1e-3);
}

TEST(CrossfadeLoop, JoinsItsEndToItsStartSmoothly) {
    // A tone whose period does not divide the loop: cut plainly, it would jump at the seam.
    Buffer tone = Sine(441.3, 1.2);
    // The 0.2 s beyond the loop length is spare material for the blend, and the call must cut the
    // buffer down to exactly one loop. At 441.3 cycles a plain cut would stop 0.3 of a cycle in, a
    // jump of about 0.95 back to the first sample.
    CrossfadeLoop(tone, Frames(1.0));
    ASSERT_EQ(tone.size(), Frames(1.0));
    // The steepest step between neighbouring samples of a full-scale sine is 2 * pi * f / rate,
    // about 0.126 here. A seam no larger than that cannot be told from the tone's own movement.
    const double maxStep = 2.0 * kPi * 441.3 / kSampleRate;
    EXPECT_LE(std::abs(tone.front() - tone.back()), maxStep * 1.05);
}

TEST(WrapLoop, AddsTheTailOntoTheStart) {
    Buffer events(100, 0.0f);
    events[10] = 0.5f;
    events[83] = 0.25f;  // rings on past a loop of 80 frames
    // Frame 83 lies 3 frames past the loop, so it must land on frame 3. Frame 10 receives only the
    // silent frame 90 and keeps its value.
    WrapLoop(events, 80);
    ASSERT_EQ(events.size(), 80u);
    EXPECT_FLOAT_EQ(events[10], 0.5f);
    EXPECT_FLOAT_EQ(events[3], 0.25f);
}

TEST(Envelope, FollowsItsPointsAndHoldsItsEnds) {
    const Envelope envelope{{0.5, 0.2}, {1.0, 1.0}, {2.0, 0.0}};
    struct Case {
        double t;
        double value;
    };
    // Times outside the points hold the first or last value. The points in between are midpoints,
    // such as 0.75, halfway from 0.2 to 1.0 and so 0.6, where a raised cosine and a straight line
    // agree. That is why the curve's shape needs its own check at 0.625, where the cosine gives
    // about 0.317 against the line's 0.4.
    const Case cases[] = {{0.0, 0.2}, {0.5, 0.2}, {0.75, 0.6}, {1.0, 1.0}, {1.5, 0.5}, {2.0, 0.0}, {9.0, 0.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(envelope.At(c.t), c.value, 1e-6) << "at " << c.t;
    }
    // Raised cosine, not a straight line: a quarter of the way it has risen less than a quarter.
    EXPECT_LT(envelope.At(0.625), 0.2 + 0.25 * 0.8);
    EXPECT_DOUBLE_EQ(envelope.End(), 2.0);
}

TEST(WriteWav, StoresClampedSixteenBitSamples) {
    // The process id keeps test processes running side by side from writing the same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("locura_assetgen_wav_" + std::to_string(getpid()) + ".wav");
    const Buffer samples = {-2.0f, -1.0f, 0.0f, 0.5f, 1.0f, 3.0f};
    ASSERT_EQ(WriteWav(path, samples, kSampleRate), "");
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.samplerate, kSampleRate);
    EXPECT_EQ(info.frames, 6);
    short pcm[6] = {};
    EXPECT_EQ(sf_readf_short(file, pcm, 6), 6);
    sf_close(file);
    // Samples are clamped to -1..1 and then scaled by 32767, so -1.0 becomes -32767 and not
    // -32768. 0.5 gives 16383.5, which rounds up to 16384.
    const short expected[6] = {-32767, -32767, 0, 16384, 32767, 32767};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pcm[i], expected[i]) << "sample " << i;
    }
    std::filesystem::remove(path);
}

TEST(WriteWav, NamesTheFileItCannotCreate) {
    // The parent folder does not exist, so opening the file fails. The writer must report that as
    // text, with the full path, and not create the folder itself.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "locura_no_such_folder" / "x.wav";
    EXPECT_EQ(WriteWav(path, {0.0f}, kSampleRate), "cannot create " + path.string());
}

TEST(Render, ScalesToThePeakAndFadesOnlyOneShots) {
    // The noise comes from the generator passed in, which is what lets two renders of one sound
    // match. The factor of 3 keeps its raw level away from the requested peak, so Render has to
    // scale it.
    const auto loud = [](Rng& rng) {
        Buffer noise(Frames(0.2));
        for (float& sample : noise) {
            sample = 3.0f * rng.Noise();
        }
        return noise;
    };
    for (const bool loop : {false, true}) {
        const SoundDef sound{"test_noise", "test", loop, -6.0, loud};
        const Buffer samples = Render(sound);
        float peak = 0.0f;
        for (float sample : samples) {
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_NEAR(peak, DbToGain(-6.0), 1e-5) << "loop " << loop;
        double start = 0.0, whole = 0.0;
        for (size_t i = 0; i < samples.size(); ++i) {
            whole += samples[i] * samples[i];
            // Eleven samples are about half a millisecond at 22050 Hz, short enough to sit at the
            // very start of a fade-in.
            start += i < 11 ? samples[i] * samples[i] : 0.0;
        }
        // A ratio of two RMS values, so the scaling to the peak cancels out and only the shape of
        // the start counts.
        const double startRatio = std::sqrt(start / 11.0) / std::sqrt(whole / samples.size());
        if (loop) {
            // A faded loop would dip to silence at every repeat.
            EXPECT_GT(startRatio, 0.3);
        } else {
            EXPECT_LT(startRatio, 0.1);
            // Exact comparison with zero: the fade must begin and end at silence, not merely near
            // it.
            EXPECT_EQ(samples.front(), 0.0f);
            EXPECT_EQ(samples.back(), 0.0f);
        }
        EXPECT_EQ(Render(sound), samples) << "same name, same seed, same samples";
    }
}

}  // namespace
}  // namespace locura::assetgen
