// A decoded sound: interleaved float samples, mono or stereo, at the file's sample rate.
// Loaded from WAV (libsndfile) or Ogg Vorbis (libvorbisfile), the format told by the data
// whatever the name, and cached by path; scene data names one as
// { "asset": "audio/breath.wav" } under the content folder.
#pragma once
#include "engine/core/Codec.h"

#include <memory>
#include <string>
#include <vector>

namespace locura {

class AudioClip;
/// The handle component fields hold. Empty means "no clip".
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    /// Loads `relativePath` below the content folder (SceneManager::ContentDir()), or returns the
    /// cached clip for it. nullptr with the reason in `error` (which names the path).
    static AudioClipPtr Load(const std::string& relativePath, std::string& error);
    /// The same below another content folder.
    static AudioClipPtr LoadFrom(const std::string& contentDir, const std::string& relativePath, std::string& error);
    /// Loads a file by its own path (cached under that path).
    static AudioClipPtr LoadFile(const std::string& path, std::string& error);
    /// A clip made in code (tests, generated sounds). `samples` are interleaved.
    static AudioClipPtr FromSamples(std::string name, std::vector<float> samples, int channels, int sampleRate);
    /// Forgets every cached clip (clips still held elsewhere stay valid).
    static void ClearCache();

    /// File stem ("breath" for "audio/breath.wav") or the name given in code.
    const std::string& Name() const { return name; }
    /// The path below the content folder it was loaded from ("" for clips made in code or by file path).
    const std::string& AssetPath() const { return assetPath; }
    /// Seconds at pitch 1.
    double Length() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    /// Sample frames (one sample per channel each).
    long Frames() const { return frames; }
    const std::vector<float>& Samples() const { return samples; }

private:
    static AudioClipPtr LoadCached(const std::string& path, const std::string& assetPath, std::string& error);
    static std::shared_ptr<AudioClip> Decode(const std::string& path, std::string& error);
    static std::shared_ptr<AudioClip> DecodeSndfile(const std::string& path, std::string& error);
    static std::shared_ptr<AudioClip> DecodeVorbis(const std::string& path, std::string& error);

    std::string name;
    std::string assetPath;
    std::vector<float> samples;
    int channels = 1;
    int sampleRate = 44100;
    long frames = 0;
};

/// { "asset": "audio/x.wav" } loads (a missing or unreadable file is an error naming the path);
/// null is no clip. Writes the asset path back; a clip made in code writes { "generated": name }.
template <>
struct Codec<AudioClipPtr> {
    static bool Read(const Json& j, AudioClipPtr& v, ReadContext& ctx, std::string& err);
    static Json Write(const AudioClipPtr& v);
};

} // namespace locura
