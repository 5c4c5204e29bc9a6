// Reading and writing image files (PNG, JPEG, ... through stb_image; PNG out through
// stb_image_write). Pixels are RGBA, 8 bits a channel, rows from the top.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace locura {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first

    bool Empty() const { return width <= 0 || height <= 0; }
    /// The pixel at (x, y), y counted from the top; out-of-range reads give zeros.
    const uint8_t* At(int x, int y) const;
};

class ImageFile {
public:
    /// Decodes an image file; false with a one-line reason naming the path.
    static bool Read(const std::string& path, Bitmap& image, std::string& error);
    /// Writes a PNG; false with a one-line reason naming the path.
    static bool WritePng(const std::string& path, const Bitmap& image, std::string& error);
};

} // namespace locura
