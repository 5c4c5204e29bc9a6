/*
 * Renders a catalogue of sounds to WAV files in the audio folder and describes them in
 * manifest.json. Generate lets several threads take catalogue indices from one atomic counter, and
 * each result goes into the slot of its own index, so no lock is needed. Render seeds a fresh Rng
 * from the sound's name, which makes the samples independent of thread timing. Once the threads
 * have joined, the slots are read in catalogue order, and the manifest is written last, only if no
 * sound failed.
 */
#include "tools/assetgen/Generator.h"

#include "tools/assetgen/Wav.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <numeric>
#include <system_error>
#include <thread>

namespace locura::assetgen {

namespace {

constexpr const char* kManifestFormat = "locura-audio/1";

void RemoveDc(Buffer& buffer, bool loop) {
    if (buffer.empty()) {
        return;
    }
    if (loop) {
        // A constant offset keeps the loop seamless where a filter's start-up would not.
        const double mean = std::accumulate(buffer.begin(), buffer.end(), 0.0) / buffer.size();
        for (float& sample : buffer) {
            sample -= static_cast<float>(mean);
        }
        return;
    }
    // One-shots get a 20 Hz high-pass instead, which also removes slow drift.
    OnePole dc;
    dc.Set(20.0);
    for (float& sample : buffer) {
        sample = dc.High(sample);
    }
}

// One-shots end where their tail has fallen 60 dB below the peak: the rest would be silence
// that costs space and, for sounds timed by their length, time.
void TrimTail(Buffer& buffer) {
    float peak = 0.0f;
    for (float sample : buffer) {
        peak = std::max(peak, std::abs(sample));
    }
    const float floor = peak * DbToGain(-60.0);
    size_t last = buffer.size();
    // A silent buffer has a floor of 0; the <= then lets the scan run down to its start.
    while (last > 0 && std::abs(buffer[last - 1]) <= floor) {
        --last;
    }
    // Keeps up to 441 frames of quiet tail, so that the 10 ms fade-out in Render falls there and
    // not on audible sound. The min stops resize from lengthening the buffer.
    buffer.resize(std::min(buffer.size(), last + Frames(0.02)));
}

struct Written {
    std::string error;
    size_t frames = 0;
};

Written RenderAndWrite(const SoundDef& sound, const std::filesystem::path& audioDir) {
    const Buffer samples = Render(sound);
    if (samples.empty()) {
        return {"sound " + sound.name + " rendered no samples", 0};
    }
    return {WriteWav(audioDir / (sound.name + ".wav"), samples, kSampleRate), samples.size()};
}

std::string WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return "cannot create " + path.string();
    }
    file << text;
    // Pushes the text out now, so that a late write error shows in the test below. An empty string
    // means success.
    file.flush();
    return file ? std::string() : "cannot write " + path.string();
}

}  // namespace

uint64_t SeedFor(std::string_view name) {
    uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (char c : name) {
        // Without the cast, bytes above 127 would sign-extend where char is signed, and the seed
        // would differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

Buffer Render(const SoundDef& sound) {
    // The name alone decides the seed, so renaming a sound also changes its random draws.
    Rng rng(SeedFor(sound.name));
    Buffer samples = sound.render(rng);
    // The offset goes first, since it could hold a quiet tail above the trim threshold. Levelling
    // comes last because the steps before it can change the peak. Loops skip the trim and the
    // fades, which would break their length or seam.
    RemoveDc(samples, sound.loop);
    if (!sound.loop) {
        TrimTail(samples);
        FadeEdges(samples, 0.002, 0.010);
    }
    NormalizePeak(samples, sound.peakDb);
    return samples;
}

Generation Generate(const Catalogue& catalogue, const std::filesystem::path& contentDir) {
    Generation result;
    const std::filesystem::path audioDir = contentDir / "audio";
    std::error_code ec;
    std::filesystem::create_directories(audioDir, ec);
    if (ec || !std::filesystem::is_directory(audioDir)) {
        result.error = "cannot create the folder " + audioDir.string();
        return result;
    }

    // Sized before the threads start, so no slot moves while they write. Render functions run at
    // the same time and must not share changeable state.
    std::vector<Written> written(catalogue.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // next++ gives each index to exactly one thread; the counter may run past the end, which
        // just ends the loops.
        for (size_t i = next++; i < catalogue.size(); i = next++) {
            written[i] = RenderAndWrite(catalogue[i], audioDir);
        }
    };
    const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: a count of 8 means 7 new threads.
    for (unsigned t = 1; t < threadCount; ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }

    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (!written[i].error.empty()) {
            // The first failure in catalogue order is reported. WAV files already written stay,
            // but no new manifest is.
            result.error = written[i].error;
            return result;
        }
        const SoundDef& sound = catalogue[i];
        result.sounds.push_back({sound.name, "audio/" + sound.name + ".wav", sound.use, written[i].frames, sound.loop});
        // Counts a 44-byte header and two bytes per frame: 22050 frames make 44144 bytes. The
        // manifest is not included.
        result.bytes += 44 + 2 * written[i].frames;
    }
    result.error = WriteText(audioDir / "manifest.json", ManifestText(result.sounds));
    return result;
}

std::string ManifestText(const std::vector<GeneratedSound>& sounds) {
    // ordered_json keeps keys as inserted, where the default json type would sort them.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const GeneratedSound& sound : sounds) {
        // Microsecond rounding keeps the text short; frames carry the exact length.
        const double seconds = std::round(Seconds(sound.frames) * 1e6) / 1e6;
        entries.push_back({{"name", sound.name},
                           {"file", sound.file},
                           {"seconds", seconds},
                           {"frames", sound.frames},
                           {"loop", sound.loop},
                           {"use", sound.use}});
    }
    nlohmann::ordered_json manifest = {
        {"format", kManifestFormat}, {"sampleRate", kSampleRate}, {"sounds", entries}};
    return manifest.dump(2) + "\n";
}

}  // namespace locura::assetgen
