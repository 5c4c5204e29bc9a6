/*
 * Decodes image files into a Bitmap of packed RGBA bytes and writes such a Bitmap back out as a
 * PNG, with stb doing the format work. Both directions report failure as false plus a text naming
 * the path, and Read changes the Bitmap only once decoding has succeeded.
 */
#include "engine/render/ImageFile.h"

// The one translation unit that holds stb's image code.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace locura {

const uint8_t* Bitmap::At(int x, int y) const {
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= width || y >= height) return zeros;
    // Row first, then column, four bytes each: in an image 4 wide, pixel (1, 2) starts at byte (2
    // * 4 + 1) * 4 = 36.
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
}

bool ImageFile::Read(const std::string& path, Bitmap& image, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand the pixels to RGBA; channels only receives the file's own
    // count.
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = "cannot read image \"" + path + "\": " + (reason ? reason : "unknown format");
        return false;
    }
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool ImageFile::WritePng(const std::string& path, const Bitmap& image, std::string& error) {
    if (image.Empty() || image.rgba.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "cannot write \"" + path + "\": the image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

} // namespace locura
