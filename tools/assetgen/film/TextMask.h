// Text drawn for the film: a line of UTF-8 text rasterized by stb_truetype into a coverage
// mask, with the game's font (DejaVu Sans, or the TTF that LOCURA_FONT names).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace locura::assetgen {

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // top row first

    uint8_t At(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : coverage[static_cast<size_t>(y) * width + x];
    }
};

/// The game's font file.
std::string FilmFontPath();

class FilmFont {
public:
    /// False with a reason naming the file when it cannot be read.
    bool Load(const std::string& path, std::string& error);
    /// One line of text at `pixelHeight` (the em), tight around the glyphs' boxes.
    TextMask Render(const std::string& text, float pixelHeight) const;

private:
    std::vector<uint8_t> data;
    std::vector<uint8_t> info;  // stbtt_fontinfo, kept opaque here
};

}  // namespace locura::assetgen
