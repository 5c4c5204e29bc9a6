/*
 * Builds solids as indexed triangles, appending each to the vertices and indices a Shape already
 * holds, so many solids can share one mesh. Boxes, cylinders, spheres and tori are shaped about
 * the origin and moved by a matrix; hulls and sheets take their coordinates directly. Each solid
 * adds its vertices with outward normals first, then joins them by index. The normals must be
 * right, because triangle winding is derived from them and not from the order of the corners.
 */
#include "tools/meshgen/Shapes.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <utility>

namespace locura::meshgen {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

glm::vec3 Point(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1)); }
// Normals go through the inverse transpose so they stay perpendicular under uneven scaling: with a
// scale of (2, 1, 1), the direction (1, 1, 0) becomes (0.5, 1, 0) before normalising. The matrix
// must be invertible, so no axis may be scaled to zero.
glm::vec3 Direction(const glm::mat4& m, glm::vec3 n) {
    const glm::vec3 d = glm::transpose(glm::inverse(glm::mat3(m))) * n;
    const float length = glm::length(d);
    return length > 1e-12f ? d / length : glm::vec3(0, 1, 0);
}

}  // namespace

// The calls read in reverse of their effect: a point is scaled first, then turned about X, Y and
// Z, then moved. Size is therefore measured along the solid's own axes; with degrees {0, 0, 90} a
// cylinder's height, size.y, ends up lying along X.
glm::mat4 Place(glm::vec3 position, glm::vec3 size, glm::vec3 degrees) {
    glm::mat4 m = glm::translate(glm::mat4(1), position);
    m = glm::rotate(m, glm::radians(degrees.z), glm::vec3(0, 0, 1));
    m = glm::rotate(m, glm::radians(degrees.y), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(degrees.x), glm::vec3(1, 0, 0));
    return glm::scale(m, size);
}

// Projects along the normal's largest axis, X winning ties and then Y over Z. Coordinates are
// positions and not 0..1, so a texture keeps one scale across solids of different sizes.
glm::vec2 Shape::FaceUv(glm::vec3 p, glm::vec3 n) {
    const glm::vec3 a = glm::abs(n);
    if (a.x >= a.y && a.x >= a.z) return {p.z, p.y};
    if (a.y >= a.z) return {p.x, p.z};
    return {p.x, p.y};
}

uint32_t Shape::Add(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    vertices.push_back({position, normal, uv});
    return static_cast<uint32_t>(vertices.size() - 1);
}

// All three vertices must already be added, as their positions and normals decide the result.
// Corners that wind against the summed normals are swapped, so callers may list them either way
// round.
void Shape::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const glm::vec3 face = glm::cross(vertices[b].position - vertices[a].position, vertices[c].position - vertices[a].position);
    if (glm::dot(face, face) < 1e-16f) return;  // collapsed (a cone's tip): nothing to draw
    if (glm::dot(face, vertices[a].normal + vertices[b].normal + vertices[c].normal) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

// Corners must run round the edge, not zigzag. Each half is tested for collapse separately, so a
// quad with two corners at a sphere's pole still yields one triangle.
void Shape::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void Shape::Box(const glm::mat4& m) {
    struct Face {
        glm::vec3 normal, u, v;
    };
    static const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        // Corners are not shared between faces: each face adds its own four, 24 in all, to keep
        // normals flat and edges sharp.
        const glm::vec3 normal = Direction(m, f.normal);
        uint32_t corner[4];
        const float s[4] = {-1, 1, 1, -1}, t[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const glm::vec3 p = Point(m, 0.5f * (f.normal + s[k] * f.u + t[k] * f.v));
            corner[k] = Add(p, normal, FaceUv(p, normal));
        }
        Quad(corner[0], corner[1], corner[2], corner[3]);
    }
}

void Shape::Block(glm::vec3 min, glm::vec3 max) { Box(Place((min + max) * 0.5f, max - min)); }

// Normals are pointed away from the corners' average, which holds for convex solids. Faces may
// wind either way but must be flat, with their corners in order round the edge.
void Shape::Hull(const std::vector<glm::vec3>& corners, const std::vector<std::vector<int>>& faces) {
    glm::vec3 middle(0);
    for (const glm::vec3& c : corners) middle += c;
    middle /= static_cast<float>(corners.size());
    for (const std::vector<int>& face : faces) {
        if (face.size() < 3) continue;
        const glm::vec3 a = corners[static_cast<size_t>(face[0])];
        glm::vec3 normal = glm::cross(corners[static_cast<size_t>(face[1])] - a, corners[static_cast<size_t>(face[2])] - a);
        // The first three corners lie on one line, so there is no normal to scale to length one.
        if (glm::dot(normal, normal) < 1e-16f) continue;
        normal = glm::normalize(normal);
        if (glm::dot(normal, a - middle) < 0) normal = -normal;
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (int i : face) Add(corners[static_cast<size_t>(i)], normal, FaceUv(corners[static_cast<size_t>(i)], normal));
        // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3).
        for (size_t k = 1; k + 1 < face.size(); ++k) Triangle(first, first + static_cast<uint32_t>(k), first + static_cast<uint32_t>(k + 1));
    }
}

// The unit form has diameter 1 and height 1 along Y, so the matrix's scale reads as diameter,
// height, diameter. A topScale of 0 makes a cone.
void Shape::Cylinder(const glm::mat4& m, int segments, float topScale) {
    const float slope = 0.5f * (1.0f - topScale);  // how far the side leans in over the height
    uint32_t first = 0;
    for (int row = 0; row < 2; ++row) {
        const float radius = row == 0 ? 0.5f : 0.5f * topScale;
        // The last column repeats the first one's position, so u can reach its full value at the
        // seam instead of running back to 0.
        for (int s = 0; s <= segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 local(std::cos(a) * radius, row == 0 ? -0.5f : 0.5f, std::sin(a) * radius);
            const glm::vec3 normal = Direction(m, glm::vec3(std::cos(a), slope, std::sin(a)));
            const glm::vec3 p = Point(m, local);
            // u is the distance round the side, taken from the X diameter: 0.2 across gives about
            // 0.63 for a full turn.
            const uint32_t i = Add(p, normal, {a / kTau * glm::length(glm::vec3(m[0])) * 3.14f, p.y});
            if (row == 0 && s == 0) first = i;
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int s = 0; s < segments; ++s) {
        const uint32_t i = first + static_cast<uint32_t>(s);
        Quad(i, i + 1, i + stride + 1, i + stride);
    }
    // Caps get their own rim vertices because their normals point along the axis, not outwards
    // like the side's.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? -0.5f : 0.5f;
        const float radius = cap == 0 ? 0.5f : 0.5f * topScale;
        if (radius <= 0) continue;
        const glm::vec3 normal = Direction(m, glm::vec3(0, cap == 0 ? -1.0f : 1.0f, 0));
        const glm::vec3 c = Point(m, {0, y, 0});
        const uint32_t centre = Add(c, normal, FaceUv(c, normal));
        const uint32_t ring = static_cast<uint32_t>(vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 p = Point(m, {std::cos(a) * radius, y, std::sin(a) * radius});
            Add(p, normal, FaceUv(p, normal));
        }
        for (int s = 0; s < segments; ++s) Triangle(centre, ring + static_cast<uint32_t>(s), ring + static_cast<uint32_t>(s) + 1);
    }
}

// Diameter 1 before the matrix, with rows running from the +Y pole to the -Y pole.
void Shape::Sphere(const glm::mat4& m, int segments, int rings) {
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float theta = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = kTau * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            const glm::vec3 p = Point(m, n * 0.5f);
            Add(p, Direction(m, n), FaceUv(p, Direction(m, n)));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t i = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
            Quad(i, i + 1, i + stride + 1, i + stride);
        }
}

// The ring lies flat round the Y axis. Both sizes are radii, with radius reaching the tube's
// centre line, so the outer edge is at radius + tube.
void Shape::Torus(const glm::mat4& m, float radius, float tube, int segments, int sides) {
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const glm::vec3 out(std::cos(a), 0, std::sin(a));
        for (int k = 0; k <= sides; ++k) {
            const float b = kTau * static_cast<float>(k) / static_cast<float>(sides);
            const glm::vec3 n = out * std::cos(b) + glm::vec3(0, std::sin(b), 0);
            const glm::vec3 p = Point(m, out * radius + n * tube);
            Add(p, Direction(m, n), FaceUv(p, Direction(m, n)));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(sides + 1);
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            const uint32_t i = first + static_cast<uint32_t>(s) * stride + static_cast<uint32_t>(k);
            Quad(i, i + 1, i + stride + 1, i + stride);
        }
}

// Two separate skins with opposite normals and no side walls, the upper one raised by thickness.
// UVs span 0..1 over the sheet, unlike the position-based ones elsewhere.
void Shape::Sheet(glm::vec2 size, float thickness, float curl, int columns) {
    for (int side = 0; side < 2; ++side) {
        const float up = side == 0 ? 1.0f : -1.0f;
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (int c = 0; c <= columns; ++c) {
            const float t = static_cast<float>(c) / static_cast<float>(columns);
            const float x = (t - 0.5f) * size.x;
            // A parabola across X: 0 in the middle and curl at both edges, where 4 * 0.5 * 0.5 =
            // 1.
            const float bend = curl * 4.0f * (t - 0.5f) * (t - 0.5f);
            // The derivative of bend by x, needed for the normal: curl 0.01 on a width of 0.2
            // gives 0.2 at the right edge.
            const float slope = curl * 8.0f * (t - 0.5f) / size.x;
            const glm::vec3 normal = glm::normalize(glm::vec3(-slope, 1, 0)) * up;
            const float y = bend + (side == 0 ? thickness : 0.0f);
            Add({x, y, -size.y * 0.5f}, normal, {t, 0});
            Add({x, y, size.y * 0.5f}, normal, {t, 1});
        }
        for (int c = 0; c < columns; ++c) {
            const uint32_t i = first + static_cast<uint32_t>(c) * 2;
            Quad(i, i + 2, i + 3, i + 1);
        }
    }
}

}  // namespace locura::meshgen
