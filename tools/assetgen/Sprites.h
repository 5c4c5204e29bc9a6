// Interface pictures drawn from code: the brain that fills with madness. White with coverage in
// alpha and grooves in grey, so an Image's colour tints it. Written as
// <content>/textures/<name>.png.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace locura::assetgen {

struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first

    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    uint8_t Grey(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// A brain seen from the side: two lobes, folds, the cerebellum and the stem at the bottom.
Sprite BrainSprite(int width, int height);

/// Writes every sprite; empty on success, else a one-line reason naming the file.
std::string WriteSprites(const std::filesystem::path& contentDir);

}  // namespace locura::assetgen
