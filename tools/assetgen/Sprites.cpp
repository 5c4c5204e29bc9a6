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

struct Point2 {
    float x, y;
};

float SegmentDistance(Point2 p, Point2 a, Point2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

/// Every icon's strokes are this wide (in units of the sprite's size): one visual weight.
constexpr float kStroke = 0.085f;

/// Distance from (u, v) to the lines of an icon, in units of the sprite's size.
float IconDistance(const std::string& name, Point2 p) {
    using Line = std::pair<Point2, Point2>;
    std::vector<Line> lines;
    float ring = 1e9f;
    if (name == "icon_sprint") {
        lines = {{{0.22f, 0.26f}, {0.46f, 0.5f}}, {{0.46f, 0.5f}, {0.22f, 0.74f}},
                 {{0.5f, 0.26f}, {0.74f, 0.5f}}, {{0.74f, 0.5f}, {0.5f, 0.74f}}};
    } else if (name == "icon_jump") {
        lines = {{{0.5f, 0.26f}, {0.5f, 0.78f}}, {{0.28f, 0.48f}, {0.5f, 0.26f}}, {{0.5f, 0.26f}, {0.72f, 0.48f}}};
    } else if (name == "icon_crouch") {
        lines = {{{0.5f, 0.2f}, {0.5f, 0.58f}}, {{0.3f, 0.4f}, {0.5f, 0.6f}}, {{0.5f, 0.6f}, {0.7f, 0.4f}},
                 {{0.26f, 0.76f}, {0.74f, 0.76f}}};
    } else if (name == "icon_use") {
        // A ring round a dot: "take hold of this".
        ring = std::abs(std::hypot(p.x - 0.5f, p.y - 0.5f) - 0.26f);
        ring = std::min(ring, std::max(0.0f, std::hypot(p.x - 0.5f, p.y - 0.5f) - 0.05f));
    } else if (name == "icon_pause") {
        lines = {{{0.38f, 0.27f}, {0.38f, 0.73f}}, {{0.62f, 0.27f}, {0.62f, 0.73f}}};
    }
    float d = ring;
    for (const Line& l : lines) d = std::min(d, SegmentDistance(p, l.first, l.second));
    return d;
}

/// Coverage and shade of a non-icon interface sprite at (u, v).
void ShapeAt(const std::string& name, float u, float v, float pixel, float& coverage, float& shade) {
    const float r = std::hypot(u - 0.5f, v - 0.5f);
    shade = 1.0f;
    if (name == "joystick_ring") {
        // A faint disc with a clear rim, so the thumb's reach shows without hiding the room.
        const float disc = 1.0f - Smooth(0.47f - pixel, 0.47f + pixel, r);
        const float rim = 1.0f - Smooth(0.02f - pixel, 0.02f + pixel, std::abs(r - 0.455f));
        coverage = std::max(disc * 0.25f, rim);
    } else if (name == "joystick_knob") {
        coverage = 1.0f - Smooth(0.46f - pixel, 0.46f + pixel, r);
        shade = 0.75f + 0.25f * Smooth(0.46f, 0.2f, r);
    } else if (name == "button") {
        const float disc = 1.0f - Smooth(0.48f - pixel, 0.48f + pixel, r);
        const float rim = 1.0f - Smooth(0.018f - pixel, 0.018f + pixel, std::abs(r - 0.465f));
        coverage = std::max(disc * 0.45f, rim);
    } else if (name == "crosshair") {
        // A light dot in a dark ring: it shows on a lit wall as on black.
        coverage = 1.0f - Smooth(0.42f - pixel, 0.42f + pixel, r);
        shade = r < 0.26f ? 1.0f : 0.15f;
    } else {
        coverage = 0;
    }
}

}  // namespace

const std::vector<InterfaceSprite>& InterfaceSprites() {
    static const std::vector<InterfaceSprite> sprites = {
        {"joystick_ring", 256, false}, {"joystick_knob", 128, false}, {"button", 192, false},
        {"crosshair", 64, false},      {"icon_sprint", 128, true},    {"icon_jump", 128, true},
        {"icon_crouch", 128, true},    {"icon_use", 128, true},       {"icon_pause", 128, true},
    };
    return sprites;
}

Sprite InterfaceSpriteNamed(const std::string& name, int size) {
    Sprite sprite{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
    const bool icon = name.rfind("icon_", 0) == 0;
    const float pixel = 1.0f / static_cast<float>(std::max(size, 1));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float coverage = 0, shade = 1;
            if (icon) coverage = 1.0f - Smooth(kStroke / 2 - pixel, kStroke / 2 + pixel, IconDistance(name, {u, v}));
            else ShapeAt(name, u, v, pixel, coverage, shade);
            uint8_t* p = &sprite.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(shade * 255.0f));
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255.0f));
        }
    }
    return sprite;
}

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
    auto write = [&](const std::string& name, const Sprite& sprite) -> std::string {
        const std::filesystem::path file = folder / (name + ".png");
        if (!stbi_write_png(file.string().c_str(), sprite.width, sprite.height, 4, sprite.rgba.data(), sprite.width * 4)) {
            return file.string() + ": could not be written";
        }
        return {};
    };
    if (std::string error = write("brain", BrainSprite(150, 130)); !error.empty()) return error;
    for (const InterfaceSprite& sprite : InterfaceSprites()) {
        if (std::string error = write(sprite.name, InterfaceSpriteNamed(sprite.name, sprite.size)); !error.empty()) return error;
    }
    return {};
}

}  // namespace locura::assetgen
