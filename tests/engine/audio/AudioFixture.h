// Helpers for sound tests: a temporary content folder, test tones written with libsndfile,
// reading a WAV back, RMS and a frequency estimate, and a fixture that resets the class-wide
// audio state (settings, mixer groups, clip cache) around each test.
#pragma once
#include "engine/audio/OpenALBackend.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/TestWorld.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <string>
#include <vector>

namespace locura::test {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("locura-audio-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

/// Interleaved samples of a sine on every channel.
inline std::vector<float> SineSamples(double frequency, double seconds, int rate, int channels = 1,
                                      float amplitude = 0.5f) {
    const long frames = std::lround(seconds * rate);
    std::vector<float> out(static_cast<size_t>(frames * channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i * channels + c)] =
                amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i / rate));
    return out;
}

inline AudioClipPtr SineClip(const std::string& name, double seconds, double frequency = 440, int rate = 44100,
                             float amplitude = 0.5f) {
    return AudioClip::FromSamples(name, SineSamples(frequency, seconds, rate, 1, amplitude), 1, rate);
}

/// Writes `samples` to `path` in `format` (SF_FORMAT_WAV | SF_FORMAT_PCM_16 ...). False if the
/// library cannot write that format.
inline bool WriteSound(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                       int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info)) return false;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    sf_close(file);
    return true;
}

struct SoundFile {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
    long Frames() const { return static_cast<long>(info.frames); }
    /// RMS of one channel over [from, to) seconds.
    double Rms(int channel, double from, double to) const {
        long a = std::max(0L, std::lround(from * info.samplerate));
        long b = std::min(Frames(), std::lround(to * info.samplerate));
        double sum = 0;
        for (long i = a; i < b; ++i) {
            double s = samples[static_cast<size_t>(i * info.channels + channel)];
            sum += s * s;
        }
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    }
    /// Frequency from upward zero crossings of one channel over [from, to) seconds.
    double Frequency(int channel, double from, double to) const {
        long a = std::lround(from * info.samplerate), b = std::min(Frames(), std::lround(to * info.samplerate));
        long first = -1, last = -1, crossings = 0;
        for (long i = a + 1; i < b; ++i) {
            float prev = samples[static_cast<size_t>((i - 1) * info.channels + channel)];
            float cur = samples[static_cast<size_t>(i * info.channels + channel)];
            if (prev < 0 && cur >= 0) {
                if (first < 0) first = i;
                last = i;
                ++crossings;
            }
        }
        return crossings > 1 ? (crossings - 1) * static_cast<double>(info.samplerate) / static_cast<double>(last - first)
                             : 0.0;
    }
};

inline SoundFile ReadSound(const std::string& path) {
    SoundFile f;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &f.info);
    if (!file) return f;
    f.samples.resize(static_cast<size_t>(f.info.frames * f.info.channels));
    sf_readf_float(file, f.samples.data(), f.info.frames);
    sf_close(file);
    return f;
}

/// RMS of one channel of an interleaved stereo buffer.
inline double StereoRms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    size_t n = stereo.size() / 2;
    for (size_t i = 0; i < n; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

class AudioTest : public TestWorld {
protected:
    void SetUp() override { ResetAudioState(); }
    void TearDown() override { ResetAudioState(); }
    static void ResetAudioState() {
        Audio::ResetSettings();
        AudioMixerGroup::ResetAll();
        AudioClip::ClearCache();
    }

    AudioSystem& Sound() { return AudioSystem::Of(world); }
    SoundEventRecorder& Events() { return Sound().Events(); }

    AudioSource* MakeSource(const std::string& name, AudioClipPtr clip = nullptr, bool loop = false) {
        auto* source = Make(name)->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->loop = loop;
        return source;
    }
};

/// An OpenAL loopback device in place of the sound card, so tests read what it would play.
class OpenALLoopbackTest : public AudioTest {
protected:
    OpenALBackend* device = nullptr;
    std::vector<float> buffer = std::vector<float>(2 * 4410);  // 0.1 s

    void SetUp() override {
        AudioTest::SetUp();
        std::string error;
        auto loopback = OpenALBackend::OpenLoopback(44100, error);
        if (!loopback) GTEST_SKIP() << error;
        device = loopback.get();
        Sound().UseBackend(std::move(loopback));
    }
};

} // namespace locura::test
