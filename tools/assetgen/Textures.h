// Surface textures drawn from code: each a colour map and a normal map that tile seamlessly,
// written as <content>/textures/<name>_color.png and <name>_normal.png. Each recipe paints a
// height field and a colour over one tile of a known size in metres, so materials can repeat it
// at the scale of the real thing (a plank 15 cm wide, a tile 25 cm).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace locura::assetgen {

struct SurfaceImage {
    int size = 0;              // square, a power of two
    std::vector<uint8_t> rgba;  // top row first

    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * size + x) * 4]; }
};

struct Surface {
    SurfaceImage color;
    SurfaceImage normal;  // tangent space: x along u (right), y along v (up the image), z out
};

struct SurfaceDef {
    std::string name;
    int size = 0;          // pixels of one tile
    float metres = 1.0f;   // world size of one tile
    std::string use;
    Surface (*paint)(int size, uint64_t seed) = nullptr;
};

/// Every surface the game draws with: plaster, wallpaper, planks, concrete, tiles, rusted_metal,
/// dirt, paper.
const std::vector<SurfaceDef>& AllSurfaces();

/// One surface, painted from its fixed seed.
Surface PaintSurface(const SurfaceDef& def);

/// The normal map of a height field (metres of relief per unit of height given by `depth`),
/// wrapping at the edges so it tiles like the height does.
SurfaceImage NormalsFromHeight(const std::vector<float>& height, int size, float depth);

/// Paints every surface (in parallel) and writes the files; empty on success, else a one-line
/// reason naming the file.
std::string WriteSurfaces(const std::filesystem::path& contentDir);

}  // namespace locura::assetgen
