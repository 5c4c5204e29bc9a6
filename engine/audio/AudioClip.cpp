/*
 * Loads sound files and raw samples into shared, read-only clips. LoadFrom resolves a path below a
 * content folder and LoadFile takes one as given; both normalise it and meet in LoadCached, which
 * calls Decode only when the path is not yet in one process-wide map. FromSamples builds a clip
 * directly and leaves the map alone. The codec at the end ties this to scene data, reading an
 * asset reference through LoadFrom and writing a clip back as its asset path or its name.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/ContentPath.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sndfile.h>

namespace locura {
namespace {

// Being local to the function, the map is built on first use, whatever order static objects start
// in. It shares ownership, so a cached clip lives at least until ClearCache.
std::map<std::string, AudioClipPtr>& Cache() {
    static std::map<std::string, AudioClipPtr> cache;
    return cache;
}

/// Appends the file's frames block by block: sized up front, the vector would be zeroed first
/// and then written again (a second pass over the 64 s start-up music).
void ReadAllFrames(SNDFILE* file, const SF_INFO& info, std::vector<float>& samples) {
    constexpr sf_count_t kBlockFrames = 8192;
    std::vector<float> block(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(info.channels));
    // A header's frame count is only a claim: the reserve is capped, a longer sound just grows.
    constexpr sf_count_t kMostReservedFrames = sf_count_t{1} << 23;
    // A stereo header claiming 100 million frames reserves 8388608 x 2 floats; a negative count
    // reserves none.
    samples.reserve(static_cast<size_t>(std::clamp<sf_count_t>(info.frames, 0, kMostReservedFrames)) *
                    static_cast<size_t>(info.channels));
    for (;;) {
        // The count is in frames, not floats: a last block of 100 stereo frames appends 200 floats
        // and leaves the stale rest of the block out.
        const sf_count_t read = sf_readf_float(file, block.data(), kBlockFrames);
        if (read <= 0) return;
        samples.insert(samples.end(), block.begin(), block.begin() + read * info.channels);
    }
}

} // namespace

AudioClipPtr AudioClip::Load(const std::string& relativePath, std::string& error) {
    return LoadFrom(SceneManager::ContentDir(), relativePath, error);
}

AudioClipPtr AudioClip::LoadFrom(const std::string& contentDir, const std::string& relativePath, std::string& error) {
    std::string full;
    if (!ContentPath::Resolve(contentDir, relativePath, full, error)) return error = "sound: " + error, nullptr;
    // Normalising the text makes "audio/./a.wav" and "audio/a.wav" share one cache entry.
    return LoadCached(std::filesystem::path(full).lexically_normal().string(), relativePath, error);
}

AudioClipPtr AudioClip::LoadFile(const std::string& path, std::string& error) {
    return LoadCached(std::filesystem::path(path).lexically_normal().string(), "", error);
}

AudioClipPtr AudioClip::LoadCached(const std::string& path, const std::string& assetPath, std::string& error) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // Still non-const here so that the asset path can be set; callers get it as const. A failed
    // decode is not cached, so the next call tries the file again.
    std::shared_ptr<AudioClip> clip = Decode(path, error);
    if (!clip) {
        error = "sound \"" + (assetPath.empty() ? path : assetPath) + "\": " + error;
        return nullptr;
    }
    clip->assetPath = assetPath;
    cache[path] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // With an error code, exists reports trouble without throwing. A null handle asks
        // libsndfile for the error of the failed open.
        std::error_code ec;
        error = std::filesystem::exists(path, ec) ? sf_strerror(nullptr) : "file not found";
        return nullptr;
    }
    // Checked before any reading, since the channel count sizes the read block and divides the
    // sample count below.
    if (info.channels < 1 || info.channels > 2) {
        sf_close(file);
        error = "has " + std::to_string(info.channels) + " channels; only mono and stereo play";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::filesystem::path(path).stem().string();
    clip->channels = info.channels;
    clip->sampleRate = info.samplerate;
    ReadAllFrames(file, info, clip->samples);
    // Counted from the samples really read, so a wrong header count cannot push Frames() past the
    // data.
    clip->frames = static_cast<long>(clip->samples.size() / static_cast<size_t>(info.channels));
    sf_close(file);
    return clip;
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // Anything but 2 counts as mono, which also keeps the division below from dividing by zero.
    clip->channels = channels == 2 ? 2 : 1;
    clip->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    clip->frames = static_cast<long>(samples.size() / static_cast<size_t>(clip->channels));
    // Drops an incomplete last frame: 5 stereo floats give 2 frames and are cut to 4.
    samples.resize(static_cast<size_t>(clip->frames) * static_cast<size_t>(clip->channels));
    clip->samples = std::move(samples);
    return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

bool Codec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& v, ReadContext& ctx, std::string& err) {
    AssetRef asset;
    if (!Codec<AssetRef>::Read(j, asset, ctx, err)) return false;
    if (asset.Empty()) return v.reset(), true;
    const std::string& dir = ctx.contentDir.empty() ? SceneManager::ContentDir() : ctx.contentDir;
    // Loaded into a local first, so a failed load leaves the field's old clip in place.
    AudioClipPtr clip = AudioClip::LoadFrom(dir, asset.path, err);
    if (!clip) return false;
    v = std::move(clip);
    return true;
}

Json Codec<AudioClipPtr>::Write(const AudioClipPtr& v) {
    if (!v) return nullptr;
    if (!v->AssetPath().empty()) return Json{{"asset", v->AssetPath()}};
    return Json{{"generated", v->Name()}};
}

} // namespace locura
