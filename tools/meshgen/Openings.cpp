#include "tools/meshgen/Openings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace locura::meshgen {
namespace {

using glm::vec3;

constexpr float kHalfOpening = kOpeningWidth / 2;
constexpr float kJamb = 0.1f;  // the lining's thickness, as the prefab's jamb colliders
constexpr float kHeadBottom = kOpeningHeight - kJamb;
constexpr float kLeafLeft = 0.01f, kLeafRight = kLeafLeft + kLeafWidth;
constexpr float kLeafBottom = 0.01f, kLeafTop = kLeafBottom + kLeafHeight;

/// A box mirrored on both faces of a leaf or a wall: `near` and `far` are distances from z = 0.
void BothFaces(Shape& s, float x0, float y0, float x1, float y1, float near, float far) {
    s.Block({x0, y0, near}, {x1, y1, far});
    s.Block({x0, y0, -far}, {x1, y1, -near});
}

/// A repeatable value in [0, 1) for a row or a board, so the logs are uneven but the same on
/// every build.
float Jitter(int i, int salt) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffff) / 65536.0f;
}

/// A round log along X from x0 to x1, its axis at height y on z = 0.
void Log(Shape& s, float x0, float x1, float y, float radius) {
    if (x1 - x0 < 0.05f) return;
    s.Cylinder(Place({(x0 + x1) / 2, y, 0}, {2 * radius, x1 - x0, 2 * radius}, {0, 0, 90}), 10);
}

}  // namespace

Shape DoorArchitrave(float reveal) {
    Shape s;
    const float inner = kHalfOpening - kJamb, halfReveal = reveal / 2;
    // Linings across the reveal, so the wall's cut edge never shows.
    s.Block({-kHalfOpening, 0, -halfReveal}, {-inner, kHeadBottom, halfReveal});
    s.Block({inner, 0, -halfReveal}, {kHalfOpening, kHeadBottom, halfReveal});
    s.Block({-kHalfOpening, kHeadBottom, -halfReveal}, {kHalfOpening, kOpeningHeight, halfReveal});
    // Stops the closed leaf rests against, on one face only so the leaf swings clear.
    for (float side : {-1.0f, 1.0f}) {
        const float a = side * inner, b = side * (inner - 0.02f);
        s.Block({std::min(a, b), 0, -0.06f}, {std::max(a, b), kHeadBottom, -0.03f});
    }
    // Casings on both wall faces: sides on plinth blocks, a head with a cap moulding.
    const float casing = 0.12f, proud = 0.022f;
    for (float side : {-1.0f, 1.0f}) {
        const float a = side * (kHalfOpening - 0.03f), b = side * (kHalfOpening - 0.03f + casing);
        BothFaces(s, std::min(a, b), 0.18f, std::max(a, b), kOpeningHeight + 0.02f, halfReveal, halfReveal + proud);
        const float c = side * (kHalfOpening - 0.04f), d = side * (kHalfOpening - 0.02f + casing);
        BothFaces(s, std::min(c, d), 0, std::max(c, d), 0.18f, halfReveal, halfReveal + proud + 0.01f);
    }
    const float headHalf = kHalfOpening + casing;
    BothFaces(s, -headHalf, kOpeningHeight, headHalf, kOpeningHeight + 0.12f, halfReveal, halfReveal + proud + 0.006f);
    BothFaces(s, -headHalf - 0.02f, kOpeningHeight + 0.12f, headHalf + 0.02f, kOpeningHeight + 0.15f, halfReveal,
              halfReveal + proud + 0.02f);
    return s;
}

Shape DoorArchitraveSingleWall() { return DoorArchitrave(kSingleWallReveal); }

namespace {

/// A raised field: its foot `base` round the rectangle at depth `z0`, its flat top `inset` in
/// from the foot at depth `z1`; the four bevels between them slope to catch the lamp.
void Frustum(Shape& s, Rect base, float z0, float inset, float z1) {
    const Rect top{base.x0 + inset, base.y0 + inset, base.x1 - inset, base.y1 - inset};
    s.Hull({{base.x0, base.y0, z0}, {base.x1, base.y0, z0}, {base.x1, base.y1, z0}, {base.x0, base.y1, z0},
            {top.x0, top.y0, z1}, {top.x1, top.y0, z1}, {top.x1, top.y1, z1}, {top.x0, top.y1, z1}},
           {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

/// A chamfer along the edge a..b of a panel's opening: a wedge from the stile's face at `zTop`
/// down to `zBase`, reaching `run` towards `inward` (mitred where two meet at a corner).
void Chamfer(Shape& s, glm::vec2 a, glm::vec2 b, glm::vec2 inward, float zTop, float zBase, float run) {
    const glm::vec2 c = a + inward * run, d = b + inward * run;
    s.Hull({{a, zTop}, {b, zTop}, {a, zBase}, {b, zBase}, {c, zBase}, {d, zBase}},
           {{0, 1, 3, 2}, {0, 1, 5, 4}, {2, 3, 5, 4}, {0, 2, 4}, {1, 3, 5}});
}

}  // namespace

void SunkPanel(Shape& s, Rect opening, float side, float face, float groove) {
    // Each solid starts a little inside the panel's core so no seam opens where they meet it.
    const float buried = groove - 0.003f;
    const float chamferRun = 0.012f, channel = 0.010f, bevelRun = 0.024f, field = face - 0.004f;
    const float z = side;  // depths are mirrored onto the face the panel is on
    const float chamferFoot = chamferRun * (face - buried) / (face - groove);
    const Rect o = opening;
    Chamfer(s, {o.x0, o.y0}, {o.x0, o.y1}, {1, 0}, z * face, z * buried, chamferFoot);
    Chamfer(s, {o.x1, o.y0}, {o.x1, o.y1}, {-1, 0}, z * face, z * buried, chamferFoot);
    Chamfer(s, {o.x0, o.y0}, {o.x1, o.y0}, {0, 1}, z * face, z * buried, chamferFoot);
    Chamfer(s, {o.x0, o.y1}, {o.x1, o.y1}, {0, -1}, z * face, z * buried, chamferFoot);
    // The bevel's slope carried down to the buried foot.
    const float slope = bevelRun / (field - groove);
    const float foot = chamferRun + channel - (groove - buried) * slope;
    const Rect base{o.x0 + foot, o.y0 + foot, o.x1 - foot, o.y1 - foot};
    Frustum(s, base, z * buried, (field - buried) * slope, z * field);
}

Shape DoorLeaf() {
    Shape s;
    // Stiles and rails 25 mm from the middle; the panels sunk 19 mm into them.
    const float face = 0.025f, groove = 0.006f;
    const float stile = 0.13f, mid = (kLeafLeft + kLeafRight) / 2, muntin = 0.035f;
    const float bottomRail = kLeafBottom + 0.24f, lockLow = 0.92f, lockHigh = 1.1f, topRail = kLeafTop - 0.14f;
    // The panels' core, then the frame of stiles and rails standing proud of it on both faces.
    s.Block({kLeafLeft, kLeafBottom, -groove}, {kLeafRight, kLeafTop, groove});
    BothFaces(s, kLeafLeft, kLeafBottom, kLeafLeft + stile, kLeafTop, groove, face);
    BothFaces(s, kLeafRight - stile, kLeafBottom, kLeafRight, kLeafTop, groove, face);
    const float railLeft = kLeafLeft + stile, railRight = kLeafRight - stile;
    BothFaces(s, railLeft, kLeafBottom, railRight, bottomRail, groove, face);
    BothFaces(s, railLeft, lockLow, railRight, lockHigh, groove, face);
    BothFaces(s, railLeft, topRail, railRight, kLeafTop, groove, face);
    BothFaces(s, mid - muntin, bottomRail, mid + muntin, lockLow, groove, face);
    BothFaces(s, mid - muntin, lockHigh, mid + muntin, topRail, groove, face);
    for (const auto& [y0, y1] : {std::pair{bottomRail, lockLow}, std::pair{lockHigh, topRail}})
        for (float side : {-1.0f, 1.0f}) {
            SunkPanel(s, {railLeft, y0, mid - muntin, y1}, side, face, groove);
            SunkPanel(s, {mid + muntin, y0, railRight, y1}, side, face, groove);
        }
    return s;
}

Shape DoorHardware() {
    Shape s;
    const float x = 0.94f, y = 1.0f;
    for (float face : {-1.0f, 1.0f}) {
        s.Cylinder(Place({x, y, face * 0.032f}, {0.06f, 0.014f, 0.06f}, {90, 0, 0}), 12);  // rose
        s.Cylinder(Place({x, y, face * 0.05f}, {0.02f, 0.03f, 0.02f}, {90, 0, 0}), 8);     // spindle
        s.Block({x - 0.13f, y - 0.014f, face > 0 ? 0.055f : -0.075f}, {x + 0.01f, y + 0.014f, face > 0 ? 0.075f : -0.055f});
        BothFaces(s, x - 0.022f, y - 0.17f, x + 0.022f, y - 0.06f, 0.025f, 0.029f);  // keyhole plate
    }
    // Knuckles on the hinge line itself: what the leaf visibly turns about.
    for (float hy : {0.25f, 1.25f, 2.25f}) {
        s.Cylinder(Place({0, hy, 0}, {0.024f, 0.11f, 0.024f}), 8);
        BothFaces(s, 0.01f, hy - 0.05f, 0.05f, hy + 0.05f, 0.025f, 0.027f);
    }
    return s;
}

Shape DoorIron() {
    Shape s;
    const float plate = 0.02f, bar = 0.03f, rivet = 0.04f, w = 0.07f;
    s.Block({kLeafLeft, kLeafBottom, -plate}, {kLeafRight, kLeafTop, plate});
    // The border and two cross bands, riveted along their middles.
    BothFaces(s, kLeafLeft, kLeafBottom, kLeafLeft + w, kLeafTop, plate, bar);
    BothFaces(s, kLeafRight - w, kLeafBottom, kLeafRight, kLeafTop, plate, bar);
    BothFaces(s, kLeafLeft + w, kLeafBottom, kLeafRight - w, kLeafBottom + w, plate, bar);
    BothFaces(s, kLeafLeft + w, kLeafTop - w, kLeafRight - w, kLeafTop, plate, bar);
    for (float band : {0.85f, 1.7f}) BothFaces(s, kLeafLeft + w, band, kLeafRight - w, band + w, plate, bar);
    const float r = 0.011f;
    auto rivetAt = [&](float rx, float ry) { BothFaces(s, rx - r, ry - r, rx + r, ry + r, bar, rivet); };
    for (float ry = kLeafBottom + w / 2; ry < kLeafTop; ry += 0.2f) {
        rivetAt(kLeafLeft + w / 2, ry);
        rivetAt(kLeafRight - w / 2, ry);
    }
    for (float band : {kLeafBottom, 0.85f, 1.7f, kLeafTop - w})
        for (float rx = kLeafLeft + w + 0.1f; rx < kLeafRight - w; rx += 0.2f) rivetAt(rx, band + w / 2);
    // Strap hinges reaching across the leaf from their knuckles on the hinge line.
    for (float hy : {0.4f, 2.1f}) {
        s.Cylinder(Place({0, hy, 0}, {0.04f, 0.16f, 0.04f}), 8);
        BothFaces(s, 0.005f, hy - 0.035f, 0.62f, hy + 0.035f, bar, bar + 0.008f);
    }
    // A pull handle on standoffs and the keyhole plate below it, on both faces.
    for (float face : {-1.0f, 1.0f}) {
        for (float hy : {0.9f, 1.2f}) {
            const float a = face * bar, b = face * 0.07f;
            s.Block({0.88f, hy - 0.012f, std::min(a, b)}, {0.905f, hy + 0.012f, std::max(a, b)});
        }
        const float c = face * 0.065f, d = face * 0.085f;
        s.Block({0.88f, 0.87f, std::min(c, d)}, {0.905f, 1.23f, std::max(c, d)});
    }
    BothFaces(s, 0.86f, 0.7f, 0.93f, 0.8f, bar, bar + 0.006f);
    return s;
}

Shape WardrobeDoor() {
    Shape s;
    const float left = 0.01f, right = 0.95f, bottom = -0.95f, top = 0.95f;
    const float groove = 0.012f, face = 0.032f, rail = 0.09f, midRail = 0.04f;
    // The core the two panels sink to, and the stiles and rails round them.
    s.Block({left, bottom, 0}, {right, top, groove});
    s.Block({left, bottom, groove}, {left + rail, top, face});
    s.Block({right - rail, bottom, groove}, {right, top, face});
    for (const auto& [y0, y1] : {std::pair{bottom, bottom + rail}, std::pair{-midRail, midRail}, std::pair{top - rail, top}})
        s.Block({left + rail, y0, groove}, {right - rail, y1, face});
    SunkPanel(s, {left + rail, bottom + rail, right - rail, -midRail}, 1.0f, face, groove);
    SunkPanel(s, {left + rail, midRail, right - rail, top - rail}, 1.0f, face, groove);
    s.Cylinder(Place({0.86f, 0, 0.052f}, {0.03f, 0.04f, 0.03f}, {90, 0, 0}), 8);
    s.Sphere(Place({0.86f, 0, 0.077f}, vec3(0.045f)), 10, 6);
    return s;
}

Shape Wardrobe() {
    Shape s;
    const float back = -0.58f;
    for (float side : {-1.0f, 1.0f}) {
        const float a = side * 0.48f, b = side * 0.5f;
        s.Block({std::min(a, b), 0, back}, {std::max(a, b), 2.0f, 0});
    }
    s.Block({-0.48f, 0, back}, {0.48f, 2.0f, back + 0.02f});
    s.Block({-0.48f, 0, back + 0.02f}, {0.48f, 0.05f, -0.04f});   // plinth
    s.Block({-0.48f, 0.05f, back + 0.02f}, {0.48f, 0.07f, 0});     // floor
    s.Block({-0.48f, 1.97f, back + 0.02f}, {0.48f, 2.0f, 0});      // top
    s.Block({-0.48f, 1.62f, back + 0.02f}, {0.48f, 1.645f, -0.02f});  // shelf
    s.Cylinder(Place({0, 1.5f, -0.3f}, {0.03f, 0.96f, 0.03f}, {0, 0, 90}), 8);  // hanging rail
    s.Block({-0.53f, 2.0f, back - 0.02f}, {0.53f, 2.05f, 0.045f});  // cornice
    s.Block({-0.515f, 2.05f, back - 0.01f}, {0.515f, 2.08f, 0.03f});
    return s;
}

Shape Bars() {
    Shape s;
    const float height = 2.6f;
    for (int i = 0; i < 7; ++i) {
        const float x = -0.6f + 0.2f * static_cast<float>(i);
        s.Cylinder(Place({x, height / 2, 0}, {0.035f, height, 0.035f}), 8);
        s.Cylinder(Place({x, height - 0.02f, 0}, {0.05f, 0.04f, 0.05f}), 8);  // a collar under the lintel
    }
    for (float y : {0.15f, 1.3f, 2.45f}) {
        s.Block({-0.68f, y - 0.03f, -0.03f}, {0.68f, y + 0.03f, -0.018f});
        s.Block({-0.68f, y - 0.03f, 0.018f}, {0.68f, y + 0.03f, 0.03f});
        for (int i = 0; i < 7; ++i) {
            const float x = -0.6f + 0.2f * static_cast<float>(i);
            BothFaces(s, x - 0.012f, y - 0.012f, x + 0.012f, y + 0.012f, 0.03f, 0.04f);
        }
    }
    return s;
}

Shape CabinFront() {
    Shape s;
    const float half = 3.0f, doorHalf = 0.7f, doorTop = 2.6f;
    // Round logs half sunk in the wall, a little uneven in girth and in where they end.
    for (int row = 0; row < 14; ++row) {
        const float y = 0.1f + 0.2f * static_cast<float>(row);
        const float radius = 0.1f + 0.012f * (Jitter(row, 1) - 0.5f);
        const float left = -half - 0.02f * Jitter(row, 2), right = half + 0.02f * Jitter(row, 3);
        if (y + radius <= doorTop + 0.01f) {
            Log(s, left, -doorHalf, y, radius);
            Log(s, doorHalf, right, y, radius);
        } else {
            Log(s, left, right, y, radius);
        }
    }
    // Corner posts standing proud of the logs.
    for (float side : {-1.0f, 1.0f}) {
        const float a = side * (half - 0.02f), b = side * (half + 0.22f);
        s.Block({std::min(a, b), 0, -0.24f}, {std::max(a, b), 2.95f, 0.02f});
    }
    // The doorway's trim covers the cut log ends.
    for (float side : {-1.0f, 1.0f}) {
        const float a = side * doorHalf, b = side * (doorHalf + 0.14f);
        s.Block({std::min(a, b), 0, -0.14f}, {std::max(a, b), doorTop + 0.06f, 0});
    }
    s.Block({-doorHalf - 0.18f, doorTop, -0.15f}, {doorHalf + 0.18f, doorTop + 0.16f, 0});
    // The eaves' board, then the gable's upright boards under two barge boards to the ridge.
    const float eaves = 2.9f, ridge = 4.0f, span = 3.4f;
    s.Block({-span, eaves, -0.2f}, {span, eaves + 0.15f, 0});
    for (float x0 = -span; x0 < span - 0.01f; x0 += 0.2f) {
        const float centre = x0 + 0.1f;
        const float top = eaves + 0.15f + (ridge - eaves - 0.15f) * (1 - std::abs(centre) / span);
        s.Block({x0 + 0.005f, eaves + 0.15f, -0.05f - 0.015f * Jitter(static_cast<int>(x0 * 10), 4)}, {x0 + 0.195f, top, 0});
    }
    const float rise = ridge - eaves + 0.1f, run = span + 0.1f;
    const float length = std::hypot(rise, run), degrees = std::atan2(rise, run) * 57.29578f;
    for (float side : {-1.0f, 1.0f})
        s.Box(Place({side * run / 2, eaves + rise / 2, -0.1f}, {length, 0.2f, 0.05f}, {0, 0, -side * degrees}));
    return s;
}

}  // namespace locura::meshgen
