// Sound mixing costs: N playing positional sources rendered into a stereo buffer, per 10 ms of
// audio (441 frames at 44.1 kHz). The mixer alone, and a whole audio step through the World's
// audio system (placing every source against the listener, then mixing). And what loading the
// menu's music costs as the native build's WAV and as the browser package's Ogg Vorbis.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tools/assetgen/BrowserContent.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace {
using namespace locura;

constexpr int kFramesPer10ms = VoiceMixer::kDefaultRate / 100;

AudioClipPtr Tone(int index) {
    const int rate = 44100;
    std::vector<float> samples(2 * rate);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * static_cast<float>(std::sin(2 * std::numbers::pi * (200 + 10 * index) * i / rate));
    return AudioClip::FromSamples("tone", std::move(samples), 1, rate);
}

/// A device stand-in that mixes every step into a buffer, as a device's period would.
class BufferBackend final : public AudioBackend {
public:
    std::vector<float> buffer = std::vector<float>(2 * kFramesPer10ms);
    std::string_view Name() const override { return "buffer"; }
    void Render(std::span<const AudioVoice> voices, double) override {
        mixer.Mix(voices, buffer.data(), kFramesPer10ms);
        benchmark::DoNotOptimize(buffer.data());
    }

private:
    VoiceMixer mixer;
};

// Each iteration is 10 ms of sound, so the time column reads as µs per 10 ms; this says how
// many times faster than real time that is.
void SetRealTimeCounter(benchmark::State& state) {
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.01, benchmark::Counter::kIsRate);
}

void BM_MixPositionalVoices(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<AudioVoice> voices(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        AudioVoice& v = voices[static_cast<size_t>(i)];
        v.clip = Tone(i);
        v.loop = true;
        v.pitch = 0.9f + 0.2f * static_cast<float>(i) / static_cast<float>(n);
        v.gain = 0.5f;
        v.pan = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
        v.position = 97.0 * i;
    }
    VoiceMixer mixer;
    std::vector<float> out(2 * kFramesPer10ms);
    for (auto _ : state) {
        mixer.Mix(voices, out.data(), kFramesPer10ms);
        benchmark::DoNotOptimize(out.data());
        for (AudioVoice& v : voices) v.position = std::fmod(v.position + kFramesPer10ms * v.pitch, 88200.0);
    }
    SetRealTimeCounter(state);
}
BENCHMARK(BM_MixPositionalVoices)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_AudioStepPositionalSources(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    const int n = static_cast<int>(state.range(0));
    World world;
    world.CreateObject("Camera")->AddComponent<AudioListener>();
    AudioSystem& audio = AudioSystem::Of(world);
    audio.UseBackend(std::make_unique<BufferBackend>());
    for (int i = 0; i < n; ++i) {
        SceneObject* object = world.CreateObject("Source");
        float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        object->GetTransform().SetPosition({5 * std::cos(angle), 0, 5 * std::sin(angle)});
        auto* source = object->AddComponent<AudioSource>();
        source->clip = Tone(i);
        source->loop = true;
        source->spatialBlend = 1;
        source->pitch = 0.9f + 0.2f * static_cast<float>(i) / static_cast<float>(n);
        source->Play();
    }
    for (auto _ : state) audio.OnAudio(0.01f);
    SetRealTimeCounter(state);
}
BENCHMARK(BM_AudioStepPositionalSources)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

// The menu's music as shipped (72 s, mono, 22.05 kHz): Arg 0 the WAV, Arg 1 its Vorbis twin
// made as the browser package makes it. Each load decodes the whole file.
void BM_LoadMenuMusic(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    const std::string wav = std::string(LOCURA_CONTENT_DIR) + "/audio/music_menu.wav";
    std::string error;
    AudioClipPtr source = AudioClip::LoadFile(wav, error);
    if (!source) return state.SkipWithError(error.c_str());
    std::string path = wav;
    if (state.range(0) == 1) {
        const std::vector<uint8_t> ogg = assetgen::EncodeVorbis(source->Samples(), source->Channels(), source->SampleRate(),
                                                               assetgen::kBrowserSoundQuality, error);
        path = (std::filesystem::temp_directory_path() / "locura-bench-music_menu.wav").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    }
    for (auto _ : state) {
        AudioClip::ClearCache();
        AudioClipPtr clip = AudioClip::LoadFile(path, error);
        if (!clip || clip->Frames() != source->Frames()) return state.SkipWithError("the music does not decode whole");
        benchmark::DoNotOptimize(clip->Samples().data());
    }
    AudioClip::ClearCache();
    if (path != wav) std::filesystem::remove(path);
}
BENCHMARK(BM_LoadMenuMusic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
