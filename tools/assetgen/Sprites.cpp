// Interface pictures drawn from code (see Sprites.h).
#include "tools/assetgen/Sprites.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace locura::assetgen {
namespace {

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// Signed distance-like value of an ellipse: negative inside, 0 on the edge, in units of its radius.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return std::sqrt(dx * dx + dy * dy) - 1.0f;
}

/// Coverage and shade of the brain at (u, v) in 0..1, v down.
void BrainAt(float u, float v, float pixel, float& coverage, float& shade) {
    // The cerebrum: a dome flatter underneath, its outline rippled by the folds.
    const float angle = std::atan2(v - 0.42f, u - 0.5f);
    const float ripple = 0.018f * std::sin(angle * 14.0f);
    const float lower = v > 0.42f ? 0.78f : 1.0f;
    const float cerebrum = Ellipse(u, v, 0.5f, 0.42f, 0.46f + ripple, (0.37f + ripple) * lower);
    const float cerebellum = Ellipse(u, v, 0.7f, 0.72f, 0.16f, 0.1f);
    const float stemX = 0.56f - (v - 0.7f) * 0.25f;
    const float stem = std::max(std::abs(u - stemX) - 0.045f, std::abs(v - 0.82f) - 0.14f) / 0.08f;
    const float shape = std::min({cerebrum, cerebellum, stem});
    coverage = 1.0f - Smooth(-pixel, pixel, shape);

    // Folds: meandering grooves, and the deep one that runs from the front down to the back.
    const float warp = u * 19.0f + 2.2f * std::sin(v * 11.0f + u * 5.0f) + 1.4f * std::sin(v * 23.0f - u * 7.0f);
    const float groove = 1.0f - Smooth(0.0f, 0.3f, std::abs(std::sin(warp)));
    const float fissureLine = 0.5f - 0.16f * (u - 0.5f) + 0.03f * std::sin(u * 20.0f);
    const float fissure = (1.0f - Smooth(0.0f, 0.022f, std::abs(v - fissureLine))) * Smooth(0.12f, 0.3f, u);
    const bool onCerebrum = cerebrum < 0.0f && cerebellum > 0.0f;
    // The rim is darker so the outline holds up against a light background.
    const float rim = Smooth(-0.1f, 0.0f, shape);
    shade = 1.0f;
    if (onCerebrum) shade -= 0.4f * groove + 0.55f * fissure;
    if (cerebellum < 0.0f && cerebrum > 0.0f) shade -= 0.35f * Smooth(0.7f, 0.95f, std::abs(std::sin(v * 80.0f)));
    shade -= 0.25f * rim;
    shade = std::clamp(shade, 0.3f, 1.0f);
}

}  // namespace

Sprite BrainSprite(int width, int height) {
    Sprite sprite{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    const float pixel = 1.5f / static_cast<float>(std::max(1, std::min(width, height)));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float coverage = 0, shade = 0;
            BrainAt((x + 0.5f) / width, (y + 0.5f) / height, pixel, coverage, shade);
            uint8_t* p = &sprite.rgba[(static_cast<size_t>(y) * width + x) * 4];
            const auto grey = static_cast<uint8_t>(std::lround(shade * 255.0f));
            p[0] = p[1] = p[2] = grey;
            p[3] = static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return sprite;
}

std::string WriteSprites(const std::filesystem::path& contentDir) {
    const std::filesystem::path folder = contentDir / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return folder.string() + ": " + ec.message();
    const Sprite brain = BrainSprite(150, 130);
    const std::filesystem::path file = folder / "brain.png";
    if (!stbi_write_png(file.string().c_str(), brain.width, brain.height, 4, brain.rgba.data(), brain.width * 4)) {
        return file.string() + ": could not be written";
    }
    return {};
}

}  // namespace locura::assetgen
