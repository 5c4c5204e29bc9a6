/*
 * Fixes a render target's size on construction and allocates its texture only in Create, which
 * makes a fresh black one if called again after Release.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace locura {

RenderTexture::RenderTexture(int width, int height, int depth)
    : width(std::max(width, 1)), height(std::max(height, 1)), depth(std::max(depth, 0)) {}

void RenderTexture::Create() {
    if (color) return;
    Bitmap black;
    black.width = width;
    black.height = height;
    black.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    // Alpha is the fourth byte of each pixel: a 2 x 1 picture has 8 bytes, and bytes 3 and 7
    // become 255.
    for (size_t i = 3; i < black.rgba.size(); i += 4) black.rgba[i] = 255;
    color = std::make_shared<Texture>("RenderTexture", std::move(black), Texture::Wrap::Clamp, Texture::Filter::Linear);
}

} // namespace locura
