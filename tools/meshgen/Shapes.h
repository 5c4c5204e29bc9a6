// Low-poly solids put together into the game's props, in the engine's space (left-handed, +Y up,
// +Z forward, metres). Every triangle is wound so cross(b - a, c - a) points along its normals;
// texture coordinates are metres along the face (so one material tiles at the real size).
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace locura::meshgen {

struct ShapeVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

class Shape {
public:
    /// A unit box (-0.5 .. 0.5) moved by `transform`.
    void Box(const glm::mat4& transform);
    /// An axis-aligned box between two corners.
    void Block(glm::vec3 min, glm::vec3 max);
    /// A unit cylinder (radius 0.5, y -0.5 .. 0.5) with its caps; `topScale` narrows the top
    /// (0 is a cone).
    void Cylinder(const glm::mat4& transform, int segments = 12, float topScale = 1.0f);
    /// A unit sphere (radius 0.5).
    void Sphere(const glm::mat4& transform, int segments = 12, int rings = 8);
    /// A ring around Y of `radius` with a tube of `tube`.
    void Torus(const glm::mat4& transform, float radius, float tube, int segments = 16, int sides = 6);
    /// A closed convex solid given by its corners and, for each face, its corners' indices in
    /// order round the face (either way round: each face is turned away from the solid's middle).
    /// For bevels and chamfers that no box can make.
    void Hull(const std::vector<glm::vec3>& corners, const std::vector<std::vector<int>>& faces);
    /// A thin sheet on XZ facing +Y and -Y, bent up along X by `curl` metres at its edges;
    /// texture coordinates 0..1 over the sheet.
    void Sheet(glm::vec2 size, float thickness, float curl, int columns = 6);

    const std::vector<ShapeVertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }

private:
    uint32_t Add(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    /// Metres along the face, projected on the plane the normal faces most.
    static glm::vec2 FaceUv(glm::vec3 position, glm::vec3 normal);

    std::vector<ShapeVertex> vertices;
    std::vector<uint32_t> indices;
};

/// Moves, turns (degrees about X, Y, Z in that order) and scales.
glm::mat4 Place(glm::vec3 position, glm::vec3 size, glm::vec3 degrees = glm::vec3(0));

}  // namespace locura::meshgen
