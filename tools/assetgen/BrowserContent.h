// The browser package's content: a copy of the built content folder whose WAV sounds are
// re-encoded as Ogg Vorbis under their own names (scenes, prefabs and levels name "audio/x.wav";
// the game's sound loader tells the format from the data). A phone's download is mostly sound,
// and Vorbis takes it to about a tenth.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace locura::assetgen {

struct PackedContent {
    std::string error;  // empty on success
    size_t files = 0;   // every file in the copy, sounds included
    size_t sounds = 0;
    uintmax_t wavBytes = 0;
    uintmax_t vorbisBytes = 0;
};

/// Vorbis VBR quality of the package (-0.1..1): at the game's 22.05 kHz mono, drones, music
/// and voices stay clean.
inline constexpr float kBrowserSoundQuality = 0.3f;

/// One sound's interleaved samples as an Ogg Vorbis file.
std::vector<uint8_t> EncodeVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality,
                                  std::string& error);

/// Copies `from` into `to` (emptied first), each ".wav" file encoded as Ogg Vorbis under the
/// same name. A sound whose encoded length is not its exact frame count is an error (loops and
/// timed scares depend on it), as is anything that cannot be read or written.
PackedContent PackForBrowser(const std::filesystem::path& from, const std::filesystem::path& to,
                             float quality = kBrowserSoundQuality);

}  // namespace locura::assetgen
