// Surface textures drawn from code (see Textures.h). Everything is built from noise that
// repeats over the tile (value noise on a wrapping lattice, cells whose points wrap), so every
// map tiles without a seam.
#include "tools/assetgen/Textures.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>
#include <thread>

namespace locura::assetgen {
namespace {

// Paints square surface tiles by pure calculation and saves each as a colour map and a normal map.
// WriteSurfaces starts one thread per entry of AllSurfaces; PaintSurface turns the entry's name
// into a seed and calls its recipe. A recipe fills a Canvas pixel by pixel from layers of Fbm and
// Cellular noise, and Canvas::Finish converts the colours to bytes and the heights to normals. The
// noise comes from hashing lattice coordinates with the seed, with no generator state, so neither
// pixel order nor thread timing changes the result. Periods and pattern counts must stay whole
// numbers, or the tile's opposite edges stop matching.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

struct Rgb {
    float r = 0, g = 0, b = 0;
};
// The weight is not clamped, so a t outside 0..1 extrapolates past either colour. Channels may
// leave 0..1 while layers are stacked; Canvas::Finish clamps them at the end.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

// The edges may be given in falling order, which turns the ramp round: Smooth(0.03, 0, x) is 1 at
// x = 0, 0.5 at 0.015 and 0 from 0.03 on. The recipes draw thin lines this way, with x as the
// distance to the line. Equal edges would divide by zero.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// In C++ the remainder keeps the sign of the dividend, so the period is added and the remainder
// taken again: for i = -1 and period 5, -1 becomes 4. The period must be above zero.
int Wrap(int i, int period) { return ((i % period) + period) % period; }

uint32_t Hash(int x, int y, uint64_t seed) {
    // Going through uint32_t first stops a negative coordinate from spreading its sign over the
    // upper half of the 64-bit product.
    uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ULL) ^
                 (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4FULL);
    // The shifts carry high bits down and the multiplications carry low bits up, so neighbouring
    // lattice points get unrelated values. Changing a constant here repaints every surface.
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return static_cast<uint32_t>(h);
}
// A float holds 24-bit integers exactly, so the largest result is 16777215/16777216, still below
// 1. With all 32 bits the conversion could round up to 1.
float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000); }

/// Value noise in 0..1 over a lattice that repeats every `px` x `py` cells; (u, v) in 0..1 of the tile.
float Noise(float u, float v, int px, int py, uint64_t seed) {
    const float x = u * static_cast<float>(px), y = v * static_cast<float>(py);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Easing the fractions makes the slope zero at the lattice points. Plain linear blending would
    // leave creases along the lattice, which the normal map would show.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // Wrapping the corner indices is what closes the tile: with px = 6 and x = 5.9 the right-hand
    // corner is 6, which hashes as 0, the corner that u = 0 starts from.
    auto at = [&](int i, int j) { return Unit(Hash(Wrap(i, px), Wrap(j, py), seed)); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

/// Octaves of noise, each twice as fine and half as strong; 0..1.
float Fbm(float u, float v, int px, int py, int octaves, uint64_t seed) {
    float sum = 0, amplitude = 0.5f, total = 0;
    // At least one octave is needed, since total would otherwise be 0 in the final division. Three
    // octaves weigh 0.5 + 0.25 + 0.125 = 0.875, and dividing by that restores the 0..1 range.
    for (int o = 0; o < octaves; ++o) {
        // Doubling the periods keeps them whole, so finer octaves repeat with the tile too. The
        // seed step of 131 keeps octaves clear of the small offsets (seed + 1, seed + 2 and so on)
        // by which recipes separate their layers.
        sum += Noise(u, v, px << o, py << o, seed + static_cast<uint64_t>(o) * 131) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
    }
    return sum / total;
}
// The shorter form uses square cells. The six-argument form takes two periods, and recipes use it
// to stretch noise: 96 by 3 cells gives streaks that run long in v.
float Fbm(float u, float v, int period, int octaves, uint64_t seed) { return Fbm(u, v, period, period, octaves, seed); }

// The difference second - nearest falls to 0 on the border between two cells, which recipes use to
// draw cracks and scratches. A small nearest marks a round spot, used for pits, stones, mould and
// knots.
struct Cells {
    // The starting 9 exceeds any distance within the three by three cells searched (below 3), so
    // both fields are replaced.
    float nearest = 9, second = 9;  // distances in cells
    uint32_t id = 0;                 // of the nearest cell
};

/// One random point per cell of a `period` x `period` grid that wraps; distances to the two nearest.
Cells Cellular(float u, float v, int period, uint64_t seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cells c;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // The hash takes the wrapped cell, while the point below is placed with the unwrapped
            // index. With period 5 and x = 4.9, cell 5 borrows the point of cell 0 but places it
            // just past 5, so distances across the tile's edge stay short.
            const uint32_t h = Hash(Wrap(cx + i, period), Wrap(cy + j, period), seed);
            // The hash is scrambled once more for the second coordinate; using the same value
            // twice would put every point on its cell's diagonal.
            const float px = static_cast<float>(cx + i) + Unit(h), py = static_cast<float>(cy + j) + Unit(h * 2654435761u + 1);
            const float d = std::hypot(px - x, py - y);
            if (d < c.nearest) {
                // The old nearest has to move down before it is overwritten, or the second
                // distance would be lost.
                c.second = c.nearest;
                c.nearest = d;
                c.id = h;
            } else if (d < c.second) {
                c.second = d;
            }
        }
    return c;
}

/// A painted tile: a colour and a height per pixel, filled by a recipe's pixel function.
struct Canvas {
    int size;
    std::vector<Rgb> color;
    std::vector<float> height;
    explicit Canvas(int size)
        : size(size), color(static_cast<size_t>(size) * size), height(static_cast<size_t>(size) * size) {}

    // Calls pixel(u, v, color, height) row by row with references into the two arrays, which start
    // at zero. The recipe must set both values.
    template <class F>
    void Paint(F&& pixel) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const size_t i = static_cast<size_t>(y) * size + x;
                // Sampling at pixel centres keeps u and v strictly between 0 and 1: at size 512
                // they run from about 0.001 to 0.999. Both edges are therefore treated alike.
                pixel((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                      (static_cast<float>(y) + 0.5f) / static_cast<float>(size), color[i], height[i]);
            }
    }

    // Height is passed on unclamped, because normals depend on differences alone: adding a
    // constant to a recipe's height changes nothing. A larger strength gives steeper relief.
    Surface Finish(float strength) const {
        Surface s;
        s.color.size = size;
        s.color.rgba.resize(color.size() * 4);
        for (size_t i = 0; i < color.size(); ++i) {
            const Rgb c = color[i];
            // Clamping must come before the cast, since layers can push a channel above 1 and such
            // a value would not fit a byte.
            s.color.rgba[i * 4 + 0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            s.color.rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            s.color.rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            s.color.rgba[i * 4 + 3] = 255;
        }
        s.normal = NormalsFromHeight(height, size, strength);
        return s;
    }
};

// ---------------------------------------------------------------- recipes

/// Old plaster gone yellow-grey, damp blooming through in stains with dark tide lines, hairline cracks.
Surface Plaster(int size, uint64_t seed) {
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        const float broad = Fbm(u, v, 6, 4, seed);
        const float grain = Fbm(u, v, 48, 3, seed + 1);
        const float damp = Fbm(u, v, 3, 5, seed + 2);
        // Stain and tide read the same damp field, so the dark line follows the stain's outline.
        // At damp = 0.62 the tide is 1 while the stain has only reached about 0.16.
        const float stain = Smooth(0.6f, 0.68f, damp);
        const float tide = Smooth(0.025f, 0.0f, std::abs(damp - 0.62f));
        const Cells cracks = Cellular(u, v, 5, seed + 3);
        const float crackMask = Smooth(0.64f, 0.72f, Fbm(u, v, 4, 2, seed + 4));
        // The cell borders alone would form a closed net over the whole wall; the mask leaves
        // pieces of it in patches.
        const float crack = Smooth(0.03f, 0.0f, cracks.second - cracks.nearest) * crackMask;
        const Cells spots = Cellular(u, v, 40, seed + 5);
        // Multiplying by stain confines the mould to damp areas, and the last factor thins it out
        // further.
        const float mould = Smooth(0.2f, 0.05f, spots.nearest) * stain * Smooth(0.6f, 0.7f, Fbm(u, v, 8, 2, seed + 6));
        // The order of the mixes is the order of the layers: each later one covers those before
        // it, so cracks stay visible across stains and mould.
        color = Scale({0.74f, 0.71f, 0.63f}, 0.88f + 0.16f * broad + 0.1f * (grain - 0.5f));
        color = Mix(color, {0.47f, 0.43f, 0.31f}, stain * 0.75f);
        color = Mix(color, {0.30f, 0.26f, 0.17f}, tide * 0.7f);
        color = Mix(color, {0.12f, 0.14f, 0.10f}, mould * 0.8f);
        color = Mix(color, {0.32f, 0.30f, 0.26f}, crack * 0.6f);
        height = 0.5f * grain + 0.25f * broad - 0.2f * stain + 0.15f * tide - 0.8f * crack;
    });
    return c.Finish(3.0f);
}

/// Striped paper with a pattern of diamonds, browned with age, peeling off in patches that show
/// the plaster behind and curl up at their edges.
Surface Wallpaper(int size, uint64_t seed) {
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        const float stripe = std::fmod(u * 8.0f, 1.0f) < 0.5f ? 1.0f : 0.0f;
        // Both values are 0 in the middle of a repeat and 0.5 at its border, with four repeats
        // each way.
        const float du = std::abs(std::fmod(u * 4.0f, 1.0f) - 0.5f), dv = std::abs(std::fmod(v * 4.0f, 1.0f) - 0.5f);
        // Subtracting 0.6 of a smaller diamond leaves a bright outline around a weaker core: 1
        // where the sum is between 0.16 and 0.22, and 0.4 below 0.12.
        const float diamond = Smooth(0.26f, 0.22f, du + dv * 0.7f) - Smooth(0.16f, 0.12f, du + dv * 0.7f) * 0.6f;
        const float age = Fbm(u, v, 5, 4, seed);
        const float grain = Fbm(u, v, 64, 2, seed + 1);
        const float peel = Fbm(u, v, 3, 5, seed + 2);
        // Curl and bare are successive bands of one field, so a lifted rim surrounds every hole.
        // At peel = 0.68 curl is about 0.65 and bare is 0; at 0.7 bare is 1 and curl is 0. Move
        // the thresholds together.
        const float bare = Smooth(0.69f, 0.695f, peel);
        const float curl = Smooth(0.665f, 0.69f, peel) * (1.0f - bare);
        // The offset of 0.25 puts the two paper joints at u = 0.125 and 0.625, away from the
        // tile's edge.
        const float seam = Smooth(0.004f, 0.0f, std::abs(std::fmod(u * 2.0f + 0.25f, 1.0f) - 0.5f));
        Rgb paper = Mix({0.50f, 0.44f, 0.30f}, {0.42f, 0.36f, 0.25f}, stripe);
        paper = Mix(paper, {0.34f, 0.22f, 0.18f}, std::clamp(diamond, 0.0f, 1.0f) * 0.7f);
        paper = Scale(paper, 0.8f + 0.3f * age + 0.06f * (grain - 0.5f));
        paper = Mix(paper, {0.30f, 0.25f, 0.16f}, Smooth(0.5f, 0.7f, age) * 0.5f);
        paper = Mix(paper, {0.22f, 0.18f, 0.12f}, seam * 0.6f);
        paper = Mix(paper, {0.78f, 0.73f, 0.60f}, curl * 0.8f);  // the paper's pale back where it lifts
        const Rgb plaster = Scale({0.50f, 0.48f, 0.41f}, 0.85f + 0.2f * Fbm(u, v, 24, 3, seed + 3));
        // Bare plaster goes over the finished paper, so no stripe, diamond or seam shows in a
        // hole.
        color = Mix(paper, plaster, bare);
        // The plaster term repeats the noise and seed used for its colour, so light and dark spots
        // match the relief there.
        height = 0.6f + 0.08f * grain + 0.05f * std::clamp(diamond, 0.0f, 1.0f) + 0.5f * curl - 0.6f * bare -
                 0.1f * seam + 0.15f * bare * Fbm(u, v, 24, 3, seed + 3);
    });
    return c.Finish(2.5f);
}

/// Worn floor boards: eight planks across the tile (15 cm each over 1.2 m), their ends
/// staggered, grain and rings along their length, dark gaps between them.
Surface Planks(int size, uint64_t seed) {
    constexpr int kPlanks = 8;
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        // The upper bound keeps the index within 0..7 even if u * kPlanks came out as 8.
        const int column = std::min(static_cast<int>(u * kPlanks), kPlanks - 1);
        const float across = u * kPlanks - static_cast<float>(column);
        const uint32_t plank = Hash(column, 0, seed);
        // A random shift per column staggers the board ends; fmod brings the sum back under 1, so
        // a board may continue over the tile's top edge.
        const float along = std::fmod(v + Unit(plank), 1.0f);
        const int board = along < 0.5f ? 0 : 1;  // two boards per column per tile, 60 cm each
        // One hash per board feeds its tone, ring phase, grain choice and knots. Multiplying it by
        // small odd numbers gives further values without hashing again.
        const uint32_t id = Hash(column, board, seed + 1);
        const float boardAlong = std::fmod(along * 2.0f, 1.0f);
        // The two widths differ because the units do: 0.035 of a 15 cm plank is about 5 mm on each
        // side, and 0.012 of a 60 cm board is about 7 mm at each end.
        const float gap = std::max(Smooth(0.035f, 0.0f, std::min(across, 1.0f - across)),
                                   Smooth(0.012f, 0.0f, std::min(boardAlong, 1.0f - boardAlong)));
        // The seed varies with the board, so the grain breaks at a joint instead of running
        // through; there are seven variants.
        const float grain = Fbm(u, v, 96, 3, 4, seed + 2 + id % 7);
        const float rings = 0.5f + 0.5f * std::sin((across * 9.0f + grain * 7.0f + Unit(id) * 20.0f) * kTau * 0.5f);
        const float wear = Fbm(u, v, 4, 3, seed + 3);
        const float knot = Smooth(0.12f, 0.02f, Cellular(u, v, 6, seed + 4).nearest) * (Unit(id * 7u) < 0.4f ? 1.0f : 0.0f);
        Rgb wood = Scale({0.46f, 0.31f, 0.19f}, 0.72f + 0.45f * Unit(id * 3u));
        wood = Mix(wood, Scale(wood, 0.62f), rings * 0.55f);
        wood = Mix(wood, {0.20f, 0.13f, 0.08f}, knot * 0.8f);
        wood = Mix(wood, Scale(wood, 1.25f), Smooth(0.55f, 0.8f, wear) * 0.5f);  // walked pale
        wood = Mix(wood, {0.16f, 0.11f, 0.07f}, Smooth(0.6f, 0.75f, 1.0f - wear) * 0.4f);
        color = Mix(wood, {0.04f, 0.03f, 0.02f}, gap);
        // A parabola across the plank: 1 in the middle, 0.75 a quarter of the way in, 0 at the
        // sides, which gives each board a slightly rounded top.
        const float cup = 1.0f - 4.0f * (across - 0.5f) * (across - 0.5f);
        height = 0.7f + 0.1f * cup + 0.12f * rings + 0.1f * grain - 0.15f * knot - 0.8f * gap;
    });
    return c.Finish(3.0f);
}

/// Planed joinery timber for doors and their frames: straight grain running up the tile, a
/// gentle flat-sawn figure, no boards and no gaps, so a leaf reads by its panels and not as a
/// floor stood on end.
Surface Wood(int size, uint64_t seed) {
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        // The three noise layers have fewer cells in v than in u, which draws them out along the
        // grain.
        const float streak = Fbm(u, v, 48, 2, 4, seed);
        const float fine = Fbm(u, v, 160, 4, 2, seed + 1);
        const float wave = Fbm(u, v, 3, 2, 3, seed + 2);
        // Fourteen whole rings across the tile plus a shift from wrapping noise: the sine meets
        // itself at the edges, while the wave bends the lines sideways.
        const float figure = 0.5f + 0.5f * std::sin((u * 14.0f + wave * 1.6f) * kTau);
        const float late = Smooth(0.62f, 0.9f, figure);  // the darker late-wood of each ring
        const float tone = Fbm(u, v, 2, 1, 3, seed + 3);
        // Subtracting 0.5 centres the noise, so these layers vary the tone around 0.9 without
        // shifting the average much.
        Rgb wood = Scale({0.50f, 0.35f, 0.22f}, 0.9f + 0.16f * (tone - 0.5f) + 0.14f * (streak - 0.5f));
        wood = Mix(wood, Scale(wood, 0.75f), late * 0.4f);
        wood = Scale(wood, 0.95f + 0.1f * (fine - 0.5f));
        color = wood;
        height = 0.5f + 0.25f * fine + 0.15f * streak - 0.12f * late;
    });
    // The low strength keeps the timber nearly smooth; the floor boards use 3.0.
    return c.Finish(1.2f);
}

/// Cast concrete: mottled grey, pits, dark damp and oil stains, the odd crack.
Surface Concrete(int size, uint64_t seed) {
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        const float broad = Fbm(u, v, 4, 5, seed);
        const float fine = Fbm(u, v, 64, 2, seed + 1);
        const Cells pits = Cellular(u, v, 48, seed + 2);
        // The id belongs to the nearest point, so a pit is kept or dropped as a whole; about 35%
        // of the cells show one.
        const float pit = Smooth(0.12f, 0.04f, pits.nearest) * (Unit(pits.id) < 0.35f ? 1.0f : 0.0f);
        const float stain = Smooth(0.58f, 0.7f, Fbm(u, v, 3, 4, seed + 3));
        const Cells cracks = Cellular(u, v, 4, seed + 4);
        // Cell borders again serve as cracks, limited by a noise mask so that few of them appear.
        const float crack = Smooth(0.025f, 0.0f, cracks.second - cracks.nearest) *
                            Smooth(0.6f, 0.7f, Fbm(u, v, 3, 2, seed + 5));
        color = Scale({0.50f, 0.49f, 0.47f}, 0.75f + 0.4f * broad + 0.15f * (fine - 0.5f));
        color = Mix(color, {0.22f, 0.21f, 0.19f}, stain * 0.6f);
        color = Mix(color, {0.18f, 0.17f, 0.16f}, pit * 0.7f);
        color = Mix(color, {0.10f, 0.10f, 0.09f}, crack * 0.9f);
        height = 0.5f * fine + 0.3f * broad - 0.6f * pit - 0.9f * crack;
    });
    return c.Finish(2.5f);
}

/// Glazed wall or floor tiles, four across the tile (25 cm each over 1 m), dirty grout, some
/// tiles cracked and one in a while stained darker.
Surface Tiles(int size, uint64_t seed) {
    constexpr int kTiles = 4;
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        const int tx = std::min(static_cast<int>(u * kTiles), kTiles - 1), ty = std::min(static_cast<int>(v * kTiles), kTiles - 1);
        // Position within the glazed tile, 0..1 each way, from which edge, bevel and crack are
        // measured.
        const float lx = u * kTiles - static_cast<float>(tx), ly = v * kTiles - static_cast<float>(ty);
        const uint32_t id = Hash(tx, ty, seed);
        const float edge = std::min({lx, 1.0f - lx, ly, 1.0f - ly});
        // Grout is full up to 0.012 from the side, where the bevel begins to rise. At edge = 0.031
        // grout is 0 and bevel is 0.5, which makes the height about 0.75.
        const float grout = Smooth(0.022f, 0.012f, edge);
        const float bevel = Smooth(0.012f, 0.05f, edge);
        // A crack: a wobbling line through a random point of the tile, on about a third of them.
        const float angle = Unit(id * 5u) * kTau;
        // The crack's anchor stays within 0.3..0.7, so the line crosses the body of the tile and
        // does not merely clip a corner.
        const float px = 0.3f + 0.4f * Unit(id * 11u), py = 0.3f + 0.4f * Unit(id * 13u);
        const float wobble = (Fbm(u, v, 16, 3, seed + 1) - 0.5f) * 0.12f;
        // Perpendicular distance to a line through the anchor at this angle. The wobble is added
        // before taking the absolute value, so it bends the line and leaves its width nearly
        // unchanged.
        const float distance = std::abs((lx - px) * std::sin(angle) - (ly - py) * std::cos(angle) + wobble);
        const float crack = Unit(id * 17u) < 0.35f ? Smooth(0.008f, 0.0f, distance) : 0.0f;
        const float grime = Fbm(u, v, 8, 4, seed + 2);
        Rgb glaze = Scale({0.74f, 0.78f, 0.72f}, 0.9f + 0.12f * Unit(id * 3u));
        if (Unit(id * 19u) < 0.12f) glaze = Scale({0.60f, 0.62f, 0.52f}, 0.9f);
        glaze = Mix(glaze, {0.42f, 0.40f, 0.32f}, Smooth(0.55f, 0.8f, grime) * 0.6f);
        glaze = Mix(glaze, {0.15f, 0.14f, 0.12f}, crack);
        const Rgb groutColor = Scale({0.30f, 0.28f, 0.24f}, 0.7f + 0.5f * grime);
        color = Mix(glaze, groutColor, grout);
        // The factor (1 - grout) flattens the joints to the lowest level, whatever the bevel says.
        height = (1.0f - grout) * (0.5f + 0.5f * bevel) - 0.5f * crack + 0.02f * Fbm(u, v, 64, 1, seed + 3);
    });
    return c.Finish(4.0f);
}

/// Painted steel eaten by rust: blue-grey paint flaking off orange-brown rust, scratches, a
/// riveted seam along the tile's edges.
Surface RustedMetal(int size, uint64_t seed) {
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        const float rustField = Fbm(u, v, 4, 5, seed);
        // The narrow ramp from 0.55 to 0.6 gives the paint a sharp, flaked edge.
        const float rust = Smooth(0.55f, 0.6f, rustField);
        const float pitting = Fbm(u, v, 96, 2, seed + 1);
        const float streak = Fbm(u, v, 24, 2, 2, seed + 2);  // runs downwards
        const float seamDistance = std::min({u, 1.0f - u, v, 1.0f - v});
        const float seam = Smooth(0.006f, 0.0f, seamDistance);
        const float rivetU = std::fmod(u * 8.0f, 1.0f) - 0.5f, rivetV = std::fmod(v * 8.0f, 1.0f) - 0.5f;
        // Distance to the nearer edge, counted in eighths of the tile. Rivets sit at 0.25 of an
        // eighth, that is u = 0.03125, and the fmod above spaces eight of them along each side.
        const float nearSeamU = std::min(u, 1.0f - u) * 8.0f, nearSeamV = std::min(v, 1.0f - v) * 8.0f;
        const float rivet = std::max(Smooth(0.18f, 0.1f, std::hypot(nearSeamU - 0.25f, rivetV)),
                                     Smooth(0.18f, 0.1f, std::hypot(rivetU, nearSeamV - 0.25f)));
        const Cells scratches = Cellular(u, v, 12, seed + 3);
        // The factor (1 - rust) keeps scratches on the paint.
        const float scratch = Smooth(0.02f, 0.0f, scratches.second - scratches.nearest) * (1.0f - rust) *
                              Smooth(0.6f, 0.7f, Fbm(u, v, 6, 2, seed + 4));
        Rgb paint = Scale({0.30f, 0.36f, 0.38f}, 0.85f + 0.2f * Fbm(u, v, 8, 3, seed + 5));
        paint = Mix(paint, {0.36f, 0.22f, 0.12f}, Smooth(0.55f, 0.75f, streak) * 0.35f);
        paint = Mix(paint, {0.62f, 0.62f, 0.58f}, scratch * 0.7f);
        const Rgb rustColor = Mix({0.45f, 0.21f, 0.08f}, {0.24f, 0.11f, 0.05f}, pitting);
        // The seam and rivets are mixed in after the rust, so they show through both paint and
        // rust.
        color = Mix(paint, rustColor, rust);
        color = Mix(color, {0.12f, 0.10f, 0.09f}, seam);
        color = Mix(color, Scale(color, 1.2f), rivet);
        height = 0.5f + 0.15f * (1.0f - rust) + 0.25f * rust * pitting - 0.4f * seam + 0.5f * rivet - 0.1f * scratch;
    });
    return c.Finish(3.0f);
}

/// Packed earth with pebbles and damp dark patches.
Surface Dirt(int size, uint64_t seed) {
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        const float broad = Fbm(u, v, 4, 5, seed);
        const float fine = Fbm(u, v, 64, 2, seed + 1);
        const Cells stones = Cellular(u, v, 14, seed + 2);
        // About a fifth of the cells hold a pebble; showing all of them would look like paving.
        const float stone = Smooth(0.3f, 0.2f, stones.nearest) * (Unit(stones.id) < 0.2f ? 1.0f : 0.0f);
        const float damp = Smooth(0.55f, 0.68f, Fbm(u, v, 3, 3, seed + 3));
        color = Scale({0.32f, 0.24f, 0.15f}, 0.7f + 0.5f * broad + 0.2f * (fine - 0.5f));
        // The shade comes from the pebble's id, so it is uniform across one stone and differs
        // between stones.
        color = Mix(color, Scale({0.36f, 0.32f, 0.27f}, 0.7f + 0.4f * Unit(stones.id * 3u)), stone);
        color = Mix(color, Scale(color, 0.55f), damp);
        height = 0.4f * fine + 0.3f * broad + 0.6f * stone * (0.7f + 0.3f * fine);
    });
    return c.Finish(3.5f);
}

/// Tree bark: deep vertical furrows that wander, lichen in patches, for the woods' trunks.
Surface Bark(int size, uint64_t seed) {
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        const float wander = Fbm(u, v, 2, 8, 3, seed);
        const float fine = Fbm(u, v, 32, 64, 2, seed + 1);
        // Twelve whole furrows fit the tile, and the wander moves them sideways by up to two
        // furrow widths.
        const float furrow = 0.5f + 0.5f * std::sin((u * 12.0f + wander * 2.0f) * kTau);
        // Cutting the sine off at 0.25 and 0.75 gives flat ridge tops and flat furrow floors with
        // steep sides. The colour below uses the same value, so furrows are dark as well as deep.
        const float ridge = Smooth(0.25f, 0.75f, furrow);
        const float lichen = Smooth(0.62f, 0.75f, Fbm(u, v, 3, 3, seed + 2));
        color = Scale({0.24f, 0.18f, 0.12f}, 0.45f + 0.7f * ridge + 0.25f * (fine - 0.5f));
        color = Mix(color, {0.2f, 0.23f, 0.14f}, lichen * 0.6f);
        height = 0.75f * ridge + 0.25f * fine;
    });
    return c.Finish(4.0f);
}

/// Cheap ruled paper, yellowed, with fibres and a faint ring where a cup stood.
Surface Paper(int size, uint64_t seed) {
    Canvas c(size);
    c.Paint([&](float u, float v, Rgb& color, float& height) {
        const float fibres = Fbm(u, v, 64, 8, 2, seed);
        const float age = Fbm(u, v, 3, 4, seed + 1);
        // Sixteen lines at the middle of each repeat, the first at v = 0.03125, so none falls on
        // the tile's edge.
        const float rule = Smooth(0.05f, 0.0f, std::abs(std::fmod(v * 16.0f, 1.0f) - 0.5f));
        // This distance does not wrap, so the ring has to fit inside the tile: with radius 0.16 it
        // covers u 0.52..0.84 and v 0.14..0.46.
        const float ringDistance = std::hypot(u - 0.68f, v - 0.3f);
        const float ring = Smooth(0.012f, 0.0f, std::abs(ringDistance - 0.16f)) * 0.6f;
        color = Scale({0.88f, 0.85f, 0.76f}, 0.93f + 0.06f * fibres);
        color = Mix(color, {0.70f, 0.62f, 0.45f}, Smooth(0.55f, 0.8f, age) * 0.5f);
        color = Mix(color, {0.55f, 0.60f, 0.70f}, rule * 0.45f);
        color = Mix(color, {0.55f, 0.40f, 0.25f}, ring);
        // Rules and the cup ring are left out of the height, as ink and stain have no relief.
        height = 0.3f * fibres + 0.1f * age;
    });
    return c.Finish(1.0f);
}

// The last argument is the row length in bytes, four per pixel. The stb writer returns 0 on
// failure. Its implementation is compiled in Sprites.cpp, so both sources must be linked together.
bool WritePng(const std::filesystem::path& path, const SurfaceImage& image) {
    return stbi_write_png(path.string().c_str(), image.size, image.size, 4, image.rgba.data(), image.size * 4) != 0;
}

}  // namespace

// The name serves as file stem and as seed, so renaming an entry also changes its picture. The
// third number agrees with the metres quoted at the recipes, 1.2 for planks and 1.0 for tiles;
// keep the two in step.
const std::vector<SurfaceDef>& AllSurfaces() {
    static const std::vector<SurfaceDef> surfaces = {
        {"plaster", 512, 2.0f, "damp plaster walls and ceilings", Plaster},
        {"wallpaper", 512, 1.0f, "peeling striped wallpaper", Wallpaper},
        {"planks", 512, 1.2f, "worn wooden floor boards, furniture wood", Planks},
        {"wood", 512, 1.0f, "planed joinery wood without boards: door leaves and frames", Wood},
        {"concrete", 512, 2.0f, "stained concrete floors, cellars, stairs", Concrete},
        {"tiles", 512, 1.0f, "cracked glazed tiles, 25 cm", Tiles},
        {"rusted_metal", 512, 1.0f, "rusted painted steel: doors, shelves, pipes", RustedMetal},
        {"dirt", 512, 2.0f, "earth, paths, the cabin's floor", Dirt},
        {"bark", 256, 1.0f, "tree bark, the woods' trunks", Bark},
        {"paper", 256, 0.3f, "notes", Paper},
    };
    return surfaces;
}

Surface PaintSurface(const SurfaceDef& def) {
    // FNV-1a over the name: xor a byte in, then multiply. The cast matters where char is signed,
    // since a negative value would flip the upper bits and make the seed depend on the platform.
    uint64_t seed = 0xcbf29ce484222325ULL;
    for (char ch : def.name) seed = (seed ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
    return def.paint(def.size, seed);
}

SurfaceImage NormalsFromHeight(const std::vector<float>& height, int size, float strength) {
    SurfaceImage out;
    out.size = size;
    out.rgba.resize(static_cast<size_t>(size) * size * 4);
    // Neighbours are looked up with wrapping, so column -1 reads the last column and the relief
    // continues across the tile's edge. The height array must hold size * size values.
    auto h = [&](int x, int y) { return height[static_cast<size_t>(Wrap(y, size)) * size + Wrap(x, size)]; };
    // Height is in units of one pixel's width times `strength` per unit, so relief keeps its look
    // at any texture size.
    const float k = strength * static_cast<float>(size) / 256.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Central difference over two pixels. With strength 3 at size 512, k is 6; a rise of
            // 0.1 gives dx = 0.3, which ends up as a red value of 91.
            const float dx = (h(x + 1, y) - h(x - 1, y)) * 0.5f * k;
            // Rows run down the image while v runs up it.
            const float dv = -(h(x, y + 1) - h(x, y - 1)) * 0.5f * k;
            // The normal leans away from the uphill side, hence the minus signs. With nz fixed at
            // 1 the length cannot be zero.
            const float nx = -dx, ny = -dv, nz = 1.0f;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            uint8_t* p = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Maps -1..1 to 0..255, so level ground becomes 128, 128, 255.
            p[0] = static_cast<uint8_t>(std::lround((nx / length * 0.5f + 0.5f) * 255));
            p[1] = static_cast<uint8_t>(std::lround((ny / length * 0.5f + 0.5f) * 255));
            p[2] = static_cast<uint8_t>(std::lround((nz / length * 0.5f + 0.5f) * 255));
            p[3] = 255;
        }
    return out;
}

std::string WriteSurfaces(const std::filesystem::path& contentDir) {
    const std::filesystem::path folder = contentDir / "textures";
    // With an error code the call reports failure without throwing, and a folder that already
    // exists is not an error.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return folder.string() + ": " + ec.message();
    const std::vector<SurfaceDef>& defs = AllSurfaces();
    // Sized before any thread starts and not resized afterwards: each thread writes just its own
    // slot, so no lock is needed.
    std::vector<std::string> errors(defs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < defs.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. The other captures
        // are references to locals, which the joins below keep alive long enough.
        threads.emplace_back([&, i] {
            const Surface surface = PaintSurface(defs[i]);
            // Both images are attempted even if the first fails; if both fail, the slot names the
            // normal map.
            for (const auto& [suffix, image] : {std::pair{"_color.png", &surface.color}, std::pair{"_normal.png", &surface.normal}}) {
                const std::filesystem::path file = folder / (defs[i].name + suffix);
                if (!WritePng(file, *image)) errors[i] = file.string() + ": could not be written";
            }
        });
    }
    // Joining comes before the errors are read, and also before the vector is destroyed, as
    // destroying a joinable thread ends the program.
    for (std::thread& t : threads) t.join();
    // The error returned is the first in catalogue order, not in time. Files that were written
    // successfully stay in the folder.
    for (const std::string& error : errors)
        if (!error.empty()) return error;
    return {};
}

}  // namespace locura::assetgen
