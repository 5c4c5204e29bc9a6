// Renders a catalogue of sounds and writes them, with their manifest, into a content folder:
// <content>/audio/<name>.wav and <content>/audio/manifest.json.
#pragma once
#include "tools/assetgen/Catalogue.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace locura::assetgen {

struct GeneratedSound {
    std::string name;
    std::string file;  // relative to the content folder, as scene data names assets
    std::string use;
    size_t frames = 0;
    bool loop = false;
};

struct Generation {
    std::string error;  // empty on success
    std::vector<GeneratedSound> sounds;
    uintmax_t bytes = 0;
};

/// The fixed seed of a sound, from its name.
uint64_t SeedFor(std::string_view name);

/// The finished samples of one sound: rendered from its seed, freed of DC, scaled to its peak
/// level; one-shots also lose their silent tail and get faded edges.
Buffer Render(const SoundDef& sound);

/// Renders every sound (in parallel; the result does not depend on the thread count) and
/// writes the files. The manifest is written last, only when every sound was written.
Generation Generate(const Catalogue& catalogue, const std::filesystem::path& contentDir);

/// The manifest's JSON text for these sounds.
std::string ManifestText(const std::vector<GeneratedSound>& sounds);

}  // namespace locura::assetgen
