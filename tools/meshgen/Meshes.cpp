#include "tools/meshgen/Meshes.h"

#include "tools/meshgen/Openings.h"

#include <tiny_gltf.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace locura::meshgen {
namespace {

using glm::vec3;

// ---------------------------------------------------------------- building parts

constexpr float kWallHeight = 2.8f;
constexpr float kWallThickness = 0.15f;
constexpr float kDoorWidth = 0.9f;
constexpr float kDoorHeight = 2.1f;

/// A wall along X of `width`, standing on y = 0, centred on z = 0.
void WallPart(Shape& s, float x0, float x1, float y0, float y1) {
    if (x1 - x0 > 1e-4f && y1 - y0 > 1e-4f) s.Block({x0, y0, -kWallThickness / 2}, {x1, y1, kWallThickness / 2});
}

Shape Wall(float width) {
    Shape s;
    WallPart(s, -width / 2, width / 2, 0, kWallHeight);
    return s;
}
Shape Wall3() { return Wall(3.0f); }
Shape Wall1() { return Wall(1.0f); }

/// A 3 m wall with a doorway 0.9 x 2.1 m in its middle.
Shape WallDoor() {
    Shape s;
    WallPart(s, -1.5f, -kDoorWidth / 2, 0, kWallHeight);
    WallPart(s, kDoorWidth / 2, 1.5f, 0, kWallHeight);
    WallPart(s, -kDoorWidth / 2, kDoorWidth / 2, kDoorHeight, kWallHeight);
    return s;
}

/// A 3 m wall with a window 1 x 1 m, its sill at 0.9 m.
Shape WallWindow() {
    Shape s;
    WallPart(s, -1.5f, -0.5f, 0, kWallHeight);
    WallPart(s, 0.5f, 1.5f, 0, kWallHeight);
    WallPart(s, -0.5f, 0.5f, 0, 0.9f);
    WallPart(s, -0.5f, 0.5f, 1.9f, kWallHeight);
    // Sill and a cross of glazing bars.
    s.Block({-0.56f, 0.86f, -0.12f}, {0.56f, 0.9f, 0.12f});
    s.Block({-0.02f, 0.9f, -0.02f}, {0.02f, 1.9f, 0.02f});
    s.Block({-0.5f, 1.38f, -0.02f}, {0.5f, 1.42f, 0.02f});
    return s;
}

/// A 3 x 3 m slab, its top at y = 0.
Shape Floor3() {
    Shape s;
    s.Block({-1.5f, -0.1f, -1.5f}, {1.5f, 0, 1.5f});
    return s;
}

/// A 3 x 3 m slab, its underside at y = 0.
Shape Ceiling3() {
    Shape s;
    s.Block({-1.5f, 0, -1.5f}, {1.5f, 0.1f, 1.5f});
    return s;
}

/// Ten steps of 18 x 28 cm climbing towards +Z, 1 m wide: 1.8 m up over 2.8 m.
Shape Stairs() {
    Shape s;
    for (int i = 0; i < 10; ++i) {
        const float z0 = 0.28f * static_cast<float>(i);
        s.Block({-0.5f, 0, z0}, {0.5f, 0.18f * static_cast<float>(i + 1), z0 + 0.28f});
        s.Block({-0.5f, 0.18f * static_cast<float>(i + 1) - 0.03f, z0 - 0.02f}, {0.5f, 0.18f * static_cast<float>(i + 1), z0});  // nosing
    }
    return s;
}

/// A door leaf 0.86 x 2.04 m, hinged on x = 0 and closing along +X, with four panels a side
/// sunk between its stiles and rails, and a knob on each face.
Shape Door() {
    Shape s;
    const float w = 0.86f, h = 2.04f, face = 0.02f, groove = 0.004f;
    const float stile = 0.09f, muntin = 0.02f, mid = w / 2;
    s.Block({0, 0, -groove}, {w, h, groove});
    const float rails[][2] = {{0, 0.12f}, {0.86f, 1.0f}, {1.9f, h}};
    for (float side : {-1.0f, 1.0f}) {
        const float lo = std::min(side * groove, side * face), hi = std::max(side * groove, side * face);
        s.Block({0, 0, lo}, {stile, h, hi});
        s.Block({w - stile, 0, lo}, {w, h, hi});
        for (const auto& rail : rails) s.Block({stile, rail[0], lo}, {w - stile, rail[1], hi});
        for (const auto& [y0, y1] : {std::pair{0.12f, 0.86f}, std::pair{1.0f, 1.9f}}) {
            s.Block({mid - muntin, y0, lo}, {mid + muntin, y1, hi});
            SunkPanel(s, {stile, y0, mid - muntin, y1}, side, face, groove);
            SunkPanel(s, {mid + muntin, y0, w - stile, y1}, side, face, groove);
        }
    }
    for (float side : {-1.0f, 1.0f}) {
        s.Cylinder(Place({0.78f, 0.98f, side * 0.045f}, {0.02f, 0.05f, 0.02f}, {90, 0, 0}), 8);
        s.Sphere(Place({0.78f, 0.98f, side * 0.075f}, vec3(0.055f)), 10, 6);
    }
    return s;
}

/// Jambs, head and casings around a 0.9 x 2.1 m doorway in a 15 cm wall; origin at the middle
/// of the threshold.
Shape DoorFrame() {
    Shape s;
    const float hw = kDoorWidth / 2, depth = kWallThickness / 2 + 0.01f;
    s.Block({-hw - 0.04f, 0, -depth}, {-hw, kDoorHeight, depth});
    s.Block({hw, 0, -depth}, {hw + 0.04f, kDoorHeight, depth});
    s.Block({-hw - 0.04f, kDoorHeight, -depth}, {hw + 0.04f, kDoorHeight + 0.04f, depth});
    for (float face : {-1.0f, 1.0f}) {
        const float z0 = face * depth, z1 = face * (depth + 0.02f);
        const float lo = std::min(z0, z1), hi = std::max(z0, z1);
        s.Block({-hw - 0.12f, 0, lo}, {-hw - 0.02f, kDoorHeight + 0.1f, hi});
        s.Block({hw + 0.02f, 0, lo}, {hw + 0.12f, kDoorHeight + 0.1f, hi});
        s.Block({-hw - 0.14f, kDoorHeight + 0.02f, lo}, {hw + 0.14f, kDoorHeight + 0.14f, hi});
    }
    return s;
}

/// Skirting board 3 m long, 10 cm high, its back on z = 0 and its face towards -Z.
Shape Skirting() {
    Shape s;
    s.Block({-1.5f, 0, -0.018f}, {1.5f, 0.09f, 0});
    s.Block({-1.5f, 0.09f, -0.012f}, {1.5f, 0.105f, 0});
    return s;
}

void Knob(Shape& s, vec3 at) { s.Sphere(Place(at, vec3(0.035f)), 8, 5); }

/// A chest of three drawers, 0.8 x 0.9 x 0.45 m, on four short feet.
Shape ChestOfDrawers() {
    Shape s;
    s.Block({-0.4f, 0.06f, -0.225f}, {0.4f, 0.88f, 0.225f});
    s.Block({-0.42f, 0.88f, -0.24f}, {0.42f, 0.91f, 0.24f});
    for (float x : {-0.36f, 0.36f})
        for (float z : {-0.19f, 0.19f}) s.Block({x - 0.03f, 0, z - 0.03f}, {x + 0.03f, 0.06f, z + 0.03f});
    for (int i = 0; i < 3; ++i) {
        const float y0 = 0.09f + 0.26f * static_cast<float>(i);
        s.Block({-0.37f, y0, 0.225f}, {0.37f, y0 + 0.23f, 0.245f});
        Knob(s, {-0.18f, y0 + 0.115f, 0.26f});
        Knob(s, {0.18f, y0 + 0.115f, 0.26f});
    }
    return s;
}

/// One drawer that slides out of a chest: front, sides, back and bottom, open at the top.
Shape Drawer() {
    Shape s;
    s.Block({-0.37f, 0, 0.19f}, {0.37f, 0.23f, 0.21f});
    s.Block({-0.35f, 0.02f, -0.2f}, {-0.34f, 0.2f, 0.19f});
    s.Block({0.34f, 0.02f, -0.2f}, {0.35f, 0.2f, 0.19f});
    s.Block({-0.35f, 0.02f, -0.21f}, {0.35f, 0.2f, -0.2f});
    s.Block({-0.35f, 0.01f, -0.21f}, {0.35f, 0.02f, 0.19f});
    Knob(s, {0, 0.115f, 0.225f});
    return s;
}

/// A tall cupboard 0.9 x 1.9 x 0.45 m with two doors and a cornice.
Shape Cabinet() {
    Shape s;
    s.Block({-0.45f, 0.08f, -0.225f}, {0.45f, 1.85f, 0.225f});
    s.Block({-0.48f, 1.85f, -0.25f}, {0.48f, 1.92f, 0.25f});
    s.Block({-0.44f, 0, -0.2f}, {0.44f, 0.08f, 0.22f});
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side < 0 ? -0.43f : 0.005f, x1 = side < 0 ? -0.005f : 0.43f;
        s.Block({x0, 0.12f, 0.225f}, {x1, 1.8f, 0.245f});
        s.Block({x0 + 0.06f, 0.9f, 0.245f}, {x1 - 0.06f, 1.72f, 0.255f});
        s.Block({x0 + 0.06f, 0.2f, 0.245f}, {x1 - 0.06f, 0.82f, 0.255f});
        s.Block({side * 0.04f - 0.01f, 0.85f, 0.245f}, {side * 0.04f + 0.01f, 1.05f, 0.27f});
    }
    return s;
}

/// A kitchen table 1.2 x 0.75 x 0.7 m.
Shape Table() {
    Shape s;
    s.Block({-0.6f, 0.71f, -0.35f}, {0.6f, 0.75f, 0.35f});
    s.Block({-0.54f, 0.6f, -0.3f}, {0.54f, 0.71f, 0.3f});
    for (float x : {-0.53f, 0.53f})
        for (float z : {-0.28f, 0.28f}) s.Block({x - 0.03f, 0, z - 0.03f}, {x + 0.03f, 0.71f, z + 0.03f});
    return s;
}

/// A wooden chair, seat at 45 cm, back towards -Z.
Shape Chair() {
    Shape s;
    s.Block({-0.21f, 0.42f, -0.2f}, {0.21f, 0.46f, 0.21f});
    for (float x : {-0.18f, 0.18f}) {
        s.Block({x - 0.02f, 0, 0.15f}, {x + 0.02f, 0.42f, 0.19f});
        s.Box(Place({x, 0.47f, -0.17f}, {0.04f, 0.94f, 0.04f}, {-4, 0, 0}));
    }
    for (float y : {0.62f, 0.76f, 0.9f}) s.Box(Place({0, y, -0.18f - (y - 0.46f) * 0.07f}, {0.36f, 0.06f, 0.02f}, {-4, 0, 0}));
    s.Block({-0.18f, 0.18f, -0.17f}, {0.18f, 0.21f, 0.15f});
    return s;
}

/// A single bed's frame, 1 x 2 m, headboard at -Z.
Shape Bed() {
    Shape s;
    s.Block({-0.5f, 0.22f, -1.0f}, {-0.46f, 0.36f, 1.0f});
    s.Block({0.46f, 0.22f, -1.0f}, {0.5f, 0.36f, 1.0f});
    s.Block({-0.46f, 0.26f, -0.96f}, {0.46f, 0.3f, 0.96f});
    s.Block({-0.52f, 0, -1.04f}, {0.52f, 1.05f, -0.98f});
    s.Block({-0.52f, 0, 0.98f}, {0.52f, 0.62f, 1.04f});
    for (int i = 0; i < 5; ++i) s.Block({-0.4f + 0.2f * static_cast<float>(i) - 0.02f, 0.5f, -1.03f}, {-0.4f + 0.2f * static_cast<float>(i) + 0.02f, 0.98f, -0.97f});
    return s;
}

/// The mattress and pillow for the bed.
Shape Mattress() {
    Shape s;
    s.Block({-0.46f, 0.3f, -0.95f}, {0.46f, 0.48f, 0.95f});
    s.Sphere(Place({0, 0.52f, -0.76f}, {0.6f, 0.12f, 0.3f}), 12, 6);
    s.Box(Place({0.05f, 0.5f, 0.3f}, {0.94f, 0.05f, 1.1f}, {0, 0, 2}));  // a blanket thrown back
    return s;
}

/// A bookcase 0.9 x 1.8 x 0.3 m with five shelves.
Shape Shelf() {
    Shape s;
    s.Block({-0.45f, 0, -0.15f}, {-0.43f, 1.8f, 0.15f});
    s.Block({0.43f, 0, -0.15f}, {0.45f, 1.8f, 0.15f});
    s.Block({-0.43f, 0, -0.15f}, {0.43f, 1.8f, -0.14f});
    for (int i = 0; i < 6; ++i) {
        const float y = i == 0 ? 0.05f : 0.36f * static_cast<float>(i);
        s.Block({-0.43f, y - 0.02f, -0.14f}, {0.43f, y, 0.15f});
    }
    return s;
}

/// An old valve radio 36 x 24 x 14 cm: a rounded cabinet, a slatted speaker, dial and knobs.
Shape Radio() {
    Shape s;
    s.Block({-0.18f, 0, -0.07f}, {0.18f, 0.16f, 0.07f});
    s.Cylinder(Place({0, 0.16f, 0}, {0.36f, 0.14f, 0.16f}, {90, 0, 0}), 16);
    for (int i = 0; i < 6; ++i) s.Block({-0.14f + 0.022f * static_cast<float>(i), 0.06f, 0.07f}, {-0.13f + 0.022f * static_cast<float>(i), 0.19f, 0.078f});
    s.Block({0.02f, 0.12f, 0.07f}, {0.15f, 0.17f, 0.076f});
    for (float x : {0.05f, 0.12f}) s.Cylinder(Place({x, 0.06f, 0.08f}, {0.035f, 0.02f, 0.035f}, {90, 0, 0}), 10);
    s.Cylinder(Place({0.14f, 0.32f, -0.03f}, {0.006f, 0.28f, 0.006f}, {0, 0, -25}), 5);
    return s;
}

/// A rotary desk telephone with its handset on the cradle.
Shape Phone() {
    Shape s;
    s.Cylinder(Place({0, 0.045f, 0}, {0.2f, 0.09f, 0.22f}), 14, 0.75f);
    s.Cylinder(Place({0, 0.08f, 0.07f}, {0.11f, 0.012f, 0.11f}, {-35, 0, 0}), 14);
    s.Block({-0.09f, 0.09f, -0.04f}, {0.09f, 0.11f, 0.0f});
    s.Box(Place({0, 0.135f, -0.02f}, {0.2f, 0.025f, 0.04f}));
    for (float x : {-0.1f, 0.1f}) s.Cylinder(Place({x, 0.125f, -0.02f}, {0.055f, 0.04f, 0.055f}), 10, 1.3f);
    return s;
}

/// A shard of a bronze medallion, a third of it, broken on two straight edges (a three-sided
/// prism reads as a broken wedge), with its stone still set and a rim along the round edge.
Shape MedallionPiece() {
    Shape s;
    s.Cylinder(Place({0, 0.006f, 0}, {0.09f, 0.012f, 0.09f}), 3);
    s.Cylinder(Place({0, 0.013f, 0}, {0.05f, 0.004f, 0.05f}), 3);
    s.Sphere(Place({0, 0.016f, 0}, {0.018f, 0.01f, 0.018f}), 8, 4);
    return s;
}

/// A brown pill bottle with its cap, and three capsules spilt beside it.
Shape Pills() {
    Shape s;
    s.Cylinder(Place({0, 0.04f, 0}, {0.05f, 0.08f, 0.05f}), 12);
    s.Cylinder(Place({0, 0.09f, 0}, {0.055f, 0.02f, 0.055f}), 12);
    const vec3 spots[] = {{0.06f, 0.005f, 0.02f}, {0.075f, 0.005f, -0.015f}, {0.045f, 0.005f, 0.05f}};
    float turn = 20;
    for (const vec3& at : spots) {
        s.Sphere(Place(at, {0.02f, 0.009f, 0.009f}, {0, turn, 0}), 8, 4);
        turn += 50;
    }
    return s;
}

/// An old iron key lying flat: a ring bow, a shaft along +X and a toothed bit.
Shape Key() {
    Shape s;
    s.Torus(Place({-0.035f, 0.004f, 0}, vec3(1)), 0.013f, 0.004f, 12, 5);
    s.Cylinder(Place({0.01f, 0.004f, 0}, {0.006f, 0.06f, 0.006f}, {0, 0, 90}), 6);
    s.Block({0.03f, 0.001f, 0.002f}, {0.038f, 0.007f, 0.016f});
    s.Block({0.021f, 0.001f, 0.002f}, {0.027f, 0.007f, 0.011f});
    return s;
}

/// A sheet of A4 paper lying with a slight curl; texture coordinates 0..1 over the sheet.
Shape Note() {
    Shape s;
    s.Sheet({0.21f, 0.297f}, 0.001f, 0.008f);
    return s;
}

Shape Book() {
    Shape s;
    s.Block({-0.075f, 0, -0.11f}, {0.075f, 0.035f, 0.11f});
    return s;
}

Shape Bottle() {
    Shape s;
    s.Cylinder(Place({0, 0.1f, 0}, {0.07f, 0.2f, 0.07f}), 10);
    s.Cylinder(Place({0, 0.23f, 0}, {0.07f, 0.06f, 0.07f}), 10, 0.35f);
    s.Cylinder(Place({0, 0.28f, 0}, {0.025f, 0.05f, 0.025f}), 8);
    return s;
}

/// A stub of candle on a tin saucer, the wick bent, wax run down one side: the save point.
Shape Candle() {
    Shape s;
    s.Cylinder(Place({0, 0.006f, 0}, {0.13f, 0.012f, 0.13f}), 14);
    s.Cylinder(Place({0, 0.09f, 0}, {0.045f, 0.16f, 0.045f}), 12);
    s.Cylinder(Place({0.02f, 0.07f, 0.012f}, {0.015f, 0.12f, 0.015f}), 6, 0.4f);
    s.Cylinder(Place({0, 0.18f, 0}, {0.004f, 0.025f, 0.004f}, {0, 0, 12}), 4);
    return s;
}

/// A bare tree trunk 7 m tall, 40 cm across at shelf height, flared roots and broken branch
/// stubs: taller than the light reaches, so its top is lost in the dark.
Shape TreeTrunk() {
    Shape s;
    s.Cylinder(Place({0, 3.5f, 0}, {0.42f, 7.0f, 0.42f}), 10, 0.55f);
    s.Cylinder(Place({0, 0.2f, 0}, {0.7f, 0.4f, 0.7f}), 10, 0.6f);
    s.Cylinder(Place({0.2f, 3.4f, 0}, {0.08f, 0.9f, 0.08f}, {0, 0, -55}), 6, 0.3f);
    s.Cylinder(Place({-0.15f, 4.6f, 0.1f}, {0.07f, 0.8f, 0.07f}, {30, 0, 50}), 6, 0.3f);
    return s;
}

/// A slatted wooden crate 0.5 m on a side.
Shape Crate() {
    Shape s;
    s.Block({-0.24f, 0.01f, -0.24f}, {0.24f, 0.49f, 0.24f});
    for (float y : {0.02f, 0.25f, 0.46f})
        for (float z : {-0.255f, 0.235f}) s.Block({-0.25f, y, z}, {0.25f, y + 0.05f, z + 0.02f});
    for (float x : {-0.255f, 0.235f})
        for (float y : {0.02f, 0.25f, 0.46f}) s.Block({x, y, -0.25f}, {x + 0.02f, y + 0.05f, 0.25f});
    return s;
}

// ---------------------------------------------------------------- the enemies' bodies
// Told apart by outline alone: tall and thin with long arms; broad with a huge snouted head;
// knee-high with a pointed hat; lines and a ring; small, round-eared and fat.

void Limb(Shape& s, vec3 from, vec3 to, float thickness, int segments = 8) {
    const vec3 d = to - from;
    const float length = glm::length(d);
    const vec3 axis = d / length;
    // A cylinder along Y turned onto the limb's direction.
    const vec3 up(0, 1, 0);
    glm::mat4 m(1);
    vec3 x = glm::cross(up, axis);
    if (glm::length(x) < 1e-4f) x = vec3(1, 0, 0);
    x = glm::normalize(x);
    const vec3 z = glm::cross(x, axis);
    m[0] = glm::vec4(x * thickness, 0);
    m[1] = glm::vec4(axis * length, 0);
    m[2] = glm::vec4(z * thickness, 0);
    m[3] = glm::vec4((from + to) * 0.5f, 1);
    s.Cylinder(m, segments);
}

/// A figure of 2.5 m, far too thin, stooped, arms hanging past its knees, a small head.
Shape EnemyShadow() {
    Shape s;
    Limb(s, {-0.09f, 0, 0}, {-0.07f, 1.15f, 0}, 0.07f);
    Limb(s, {0.09f, 0, 0}, {0.07f, 1.15f, 0}, 0.07f);
    Limb(s, {0, 1.1f, 0}, {0, 2.2f, 0.18f}, 0.2f);
    Limb(s, {-0.16f, 2.12f, 0.15f}, {-0.3f, 0.55f, 0.25f}, 0.05f);
    Limb(s, {0.16f, 2.12f, 0.15f}, {0.32f, 0.6f, 0.2f}, 0.05f);
    for (float side : {-1.0f, 1.0f})
        for (int f = 0; f < 3; ++f)
            Limb(s, {side * 0.31f, 0.58f, 0.22f}, {side * (0.29f + 0.03f * static_cast<float>(f)), 0.36f, 0.2f + 0.03f * static_cast<float>(f)}, 0.012f, 4);
    Limb(s, {0, 2.2f, 0.18f}, {0, 2.3f, 0.24f}, 0.06f);
    s.Sphere(Place({0, 2.4f, 0.27f}, {0.17f, 0.24f, 0.19f}), 10, 8);
    return s;
}

/// A broad man of 1.9 m in a butcher's build, with a huge pig's head wider than his shoulders:
/// a flat snout forward and ears flopping out to the sides.
Shape EnemyPig() {
    Shape s;
    Limb(s, {-0.13f, 0, 0}, {-0.12f, 0.9f, 0}, 0.14f);
    Limb(s, {0.13f, 0, 0}, {0.12f, 0.9f, 0}, 0.14f);
    s.Box(Place({0, 1.2f, 0}, {0.5f, 0.66f, 0.3f}));
    s.Sphere(Place({0, 1.08f, 0.06f}, {0.5f, 0.44f, 0.36f}), 12, 8);  // the belly
    Limb(s, {-0.3f, 1.48f, 0}, {-0.4f, 0.8f, 0.06f}, 0.12f);
    Limb(s, {0.3f, 1.48f, 0}, {0.4f, 0.8f, 0.06f}, 0.12f);
    s.Sphere(Place({0, 1.68f, 0.02f}, {0.64f, 0.46f, 0.5f}), 14, 10);
    s.Cylinder(Place({0, 1.64f, 0.3f}, {0.22f, 0.14f, 0.16f}, {90, 0, 0}), 12);
    for (float side : {-1.0f, 1.0f}) s.Cylinder(Place({side * 0.36f, 1.84f, 0.04f}, {0.2f, 0.24f, 0.05f}, {0, 0, side * 70}), 4, 0.0f);
    return s;
}

/// A garden gnome of 0.9 m: a tall pointed hat, a round belly, a long beard, stubby legs.
Shape EnemyGnome() {
    Shape s;
    Limb(s, {-0.07f, 0, 0.02f}, {-0.07f, 0.18f, 0}, 0.08f);
    Limb(s, {0.07f, 0, 0.02f}, {0.07f, 0.18f, 0}, 0.08f);
    s.Block({-0.11f, 0, 0.0f}, {-0.03f, 0.04f, 0.1f});
    s.Block({0.03f, 0, 0.0f}, {0.11f, 0.04f, 0.1f});
    s.Sphere(Place({0, 0.32f, 0}, {0.34f, 0.34f, 0.3f}), 12, 8);
    s.Sphere(Place({0, 0.56f, 0.02f}, {0.22f, 0.2f, 0.2f}), 10, 8);
    s.Cylinder(Place({0, 0.42f, 0.1f}, {0.2f, 0.26f, 0.1f}, {-10, 0, 0}), 10, 0.0f);
    s.Box(Place({0, 0.56f, 0.13f}, {0.05f, 0.05f, 0.06f}));
    s.Cylinder(Place({0, 0.83f, -0.03f}, {0.24f, 0.44f, 0.24f}, {-12, 0, 0}), 12, 0.0f);
    Limb(s, {-0.15f, 0.44f, 0}, {-0.2f, 0.28f, 0.1f}, 0.06f);
    Limb(s, {0.15f, 0.44f, 0}, {0.2f, 0.28f, 0.1f}, 0.06f);
    return s;
}

/// A stick figure of 1.7 m: a ring for a head, lines for a body, arms raised as if waving.
Shape EnemyStick() {
    Shape s;
    const float w = 0.025f;
    Limb(s, {-0.22f, 0, 0}, {0, 0.8f, 0}, w, 6);
    Limb(s, {0.22f, 0, 0}, {0, 0.8f, 0}, w, 6);
    Limb(s, {0, 0.8f, 0}, {0, 1.45f, 0}, w, 6);
    Limb(s, {0, 1.32f, 0}, {-0.45f, 1.62f, 0}, w, 6);
    Limb(s, {0, 1.32f, 0}, {0.42f, 1.05f, 0}, w, 6);
    s.Torus(Place({0, 1.57f, 0}, vec3(1), {90, 0, 0}), 0.12f, 0.014f, 18, 5);
    return s;
}

/// A plush bear of 0.6 m sitting up: a big round head with round ears, a fat body, stubby limbs.
Shape EnemyPlush() {
    Shape s;
    s.Sphere(Place({0, 0.2f, 0}, {0.3f, 0.34f, 0.26f}), 12, 8);
    s.Sphere(Place({0, 0.47f, 0.01f}, {0.3f, 0.27f, 0.26f}), 12, 8);
    for (float side : {-1.0f, 1.0f}) {
        s.Sphere(Place({side * 0.12f, 0.6f, 0}, {0.1f, 0.1f, 0.05f}), 8, 6);
        s.Sphere(Place({side * 0.17f, 0.26f, 0.06f}, {0.09f, 0.2f, 0.09f}, {0, 0, side * 35}), 8, 6);
        s.Sphere(Place({side * 0.09f, 0.05f, 0.13f}, {0.11f, 0.1f, 0.2f}), 8, 6);
        s.Sphere(Place({side * 0.06f, 0.5f, 0.13f}, vec3(0.03f)), 6, 4);
    }
    s.Sphere(Place({0, 0.43f, 0.13f}, {0.1f, 0.08f, 0.07f}), 8, 6);
    return s;
}

// ---------------------------------------------------------------- glTF

template <class T>
void Append(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
    const size_t at = bytes.size();
    bytes.resize(at + values.size() * sizeof(T));
    std::memcpy(bytes.data() + at, values.data(), values.size() * sizeof(T));
}

int AddAccessor(tinygltf::Model& model, size_t offset, size_t length, size_t count, int componentType, int type,
                int target) {
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = length;
    view.target = target;
    model.bufferViews.push_back(view);
    tinygltf::Accessor accessor;
    accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
    accessor.byteOffset = 0;
    accessor.componentType = componentType;
    accessor.count = count;
    accessor.type = type;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
}

}  // namespace

const std::vector<MeshDef>& AllMeshes() {
    static const std::vector<MeshDef> meshes = {
        {"wall_3m", "wall 3 x 2.8 m, 15 cm thick", Wall3},
        {"wall_1m", "wall 1 x 2.8 m, to fill a gap", Wall1},
        {"wall_door_3m", "3 m wall with a 0.9 x 2.1 m doorway in its middle", WallDoor},
        {"wall_window_3m", "3 m wall with a 1 x 1 m window, sill at 0.9 m", WallWindow},
        {"floor_3m", "floor slab 3 x 3 m, top at y = 0", Floor3},
        {"ceiling_3m", "ceiling slab 3 x 3 m, underside at y = 0", Ceiling3},
        {"stairs", "ten steps, 1 m wide, 1.8 m up towards +Z", Stairs},
        {"door", "door leaf 0.86 x 2.04 m, hinged on x = 0", Door},
        {"door_frame", "jambs, head and casings for the doorway", DoorFrame},
        {"door_architrave", "the door prefabs' frame: linings, stops and casings for a 1.3 x 2.6 m opening through two 20 cm walls back to back",
         [] { return DoorArchitrave(); }},
        {"door_architrave_20cm", "the same frame for an opening through one 20 cm wall", DoorArchitraveSingleWall},
        {"door_leaf", "panelled wooden leaf 1.04 x 2.48 m in its hinge's space", DoorLeaf},
        {"door_hardware", "the leaf's lever handles, keyhole plates and hinge knuckles", DoorHardware},
        {"door_iron", "riveted iron leaf 1.04 x 2.48 m with strap hinges and a pull", DoorIron},
        {"wardrobe_door", "wardrobe door 0.94 x 1.9 m with its knob, hinge at mid-height", WardrobeDoor},
        {"wardrobe", "wardrobe carcass 1 x 2 x 0.56 m, open at the front", Wardrobe},
        {"bars", "seven bars 2.6 m between three riveted rails", Bars},
        {"cabin_front", "the cabin's log front 6 m with corner posts, doorway and gable", CabinFront},
        {"skirting_3m", "skirting board 3 m long, back on z = 0", Skirting},
        {"chest_of_drawers", "three drawers, 0.8 x 0.9 x 0.45 m", ChestOfDrawers},
        {"drawer", "one drawer that slides out", Drawer},
        {"cabinet", "tall two-door cupboard 0.9 x 1.9 x 0.45 m", Cabinet},
        {"table", "table 1.2 x 0.75 x 0.7 m", Table},
        {"chair", "wooden chair, back towards -Z", Chair},
        {"bed", "single bed frame 1 x 2 m, headboard at -Z", Bed},
        {"mattress", "mattress, pillow and blanket for the bed", Mattress},
        {"shelf", "bookcase 0.9 x 1.8 x 0.3 m", Shelf},
        {"radio", "valve radio 36 x 24 cm", Radio},
        {"phone", "rotary desk telephone", Phone},
        {"pills", "pill bottle and spilt capsules", Pills},
        {"key", "old iron key lying flat", Key},
        {"medallion_piece", "a shard of a bronze medallion, one of three", MedallionPiece},
        {"note", "A4 sheet, slightly curled (texture 0..1)", Note},
        {"book", "closed book lying flat", Book},
        {"bottle", "bottle 30 cm", Bottle},
        {"crate", "slatted crate 0.5 m", Crate},
        {"tree_trunk", "bare tree trunk 7 m, roots and branch stubs", TreeTrunk},
        {"candle", "candle stub on a saucer, 19 cm (the save point)", Candle},
        {"enemy_shadow", "the tall shadow, 2.5 m", EnemyShadow},
        {"enemy_pig", "the pig-faced figure, 1.9 m, its head wider than its shoulders", EnemyPig},
        {"enemy_gnome", "the gnome, 0.9 m", EnemyGnome},
        {"enemy_stick", "the stick figure, 1.7 m", EnemyStick},
        {"enemy_plush", "the plush toy, 0.65 m", EnemyPlush},
    };
    return meshes;
}

std::vector<unsigned char> GlbOf(const Shape& shape, const std::string& name) {
    std::vector<float> positions, normals, uvs;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const ShapeVertex& v : shape.Vertices()) {
        const glm::vec3 p(-v.position.x, v.position.y, v.position.z);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        positions.insert(positions.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {-v.normal.x, v.normal.y, v.normal.z});
        uvs.insert(uvs.end(), {v.uv.x, 1.0f - v.uv.y});  // glTF's v runs down the image
    }
    std::vector<uint32_t> indices = shape.Indices();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);

    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "locura-meshgen";
    tinygltf::Buffer buffer;
    const size_t count = shape.Vertices().size();
    const size_t positionAt = 0;
    Append(buffer.data, positions);
    const size_t normalAt = buffer.data.size();
    Append(buffer.data, normals);
    const size_t uvAt = buffer.data.size();
    Append(buffer.data, uvs);
    const size_t indexAt = buffer.data.size();
    Append(buffer.data, indices);
    model.buffers.push_back(std::move(buffer));

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    const int position = AddAccessor(model, positionAt, count * 12, count, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                     TINYGLTF_TARGET_ARRAY_BUFFER);
    model.accessors[static_cast<size_t>(position)].minValues = {lo.x, lo.y, lo.z};
    model.accessors[static_cast<size_t>(position)].maxValues = {hi.x, hi.y, hi.z};
    primitive.attributes["POSITION"] = position;
    primitive.attributes["NORMAL"] = AddAccessor(model, normalAt, count * 12, count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                 TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["TEXCOORD_0"] = AddAccessor(model, uvAt, count * 8, count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                     TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.indices = AddAccessor(model, indexAt, indices.size() * 4, indices.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                    TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    tinygltf::Mesh mesh;
    mesh.name = name;
    mesh.primitives.push_back(primitive);
    model.meshes.push_back(mesh);
    tinygltf::Node node;
    node.name = name;
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

std::string WriteMeshes(const std::filesystem::path& contentDir) {
    const std::filesystem::path folder = contentDir / "meshes";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return folder.string() + ": " + ec.message();
    for (const MeshDef& def : AllMeshes()) {
        const std::vector<unsigned char> bytes = GlbOf(def.build(), def.name);
        const std::filesystem::path file = folder / (def.name + ".glb");
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (bytes.empty() || !stream) return file.string() + ": could not be written";
    }
    return {};
}

}  // namespace locura::meshgen
