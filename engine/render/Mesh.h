// A triangle mesh as the CPU keeps it: positions, unit normals, texture coordinates and
// indices. The built-in shapes are made in code and shared; a GPU copy is made from this
// description whenever a renderer needs one (again after a lost GL context).
// Winding: seen from the side a face's normal points to, its corners run clockwise (the
// left-handed +Z forward convention), so for every triangle cross(b - a, c - a) points
// along the normal.
#pragma once
#include "engine/core/Codec.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace locura {

struct Vertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

class Mesh;
/// The handle component fields hold. Empty means "no mesh".
using MeshPtr = std::shared_ptr<const Mesh>;

class Mesh {
public:
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    /// The shared built-in shape by name: "box", "plane", "quad", "sphere", "cylinder",
    /// "capsule"; nullptr for any other name.
    static MeshPtr BuiltIn(std::string_view name);
    static const std::vector<std::string>& BuiltInNames();

    // The shapes, sized as scene authors expect: a unit box centred on the origin; a 10 x 10
    // plane on XZ facing +Y; a unit quad on XY facing -Z (towards a camera looking along +Z);
    // a sphere of radius 0.5; a cylinder and a capsule of height 2 and radius 0.5 along Y.
    static Mesh MakeBox();
    static Mesh MakePlane(int cells = 10);
    static Mesh MakeQuad();
    static Mesh MakeSphere(int segments = 32, int rings = 16);
    static Mesh MakeCylinder(int segments = 32);
    static Mesh MakeCapsule(int segments = 32, int capRings = 8);

    const std::string& Name() const { return name; }
    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    glm::vec3 BoundsMin() const { return boundsMin; }
    glm::vec3 BoundsMax() const { return boundsMax; }
    /// Unique for the life of the process; GPU caches key on it.
    uint64_t Id() const { return id; }

private:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    glm::vec3 boundsMin{0};
    glm::vec3 boundsMax{0};
    uint64_t id;
};

/// A mesh field reads a built-in shape's name ("box"); null is no mesh.
template <>
struct Codec<MeshPtr> {
    static bool Read(const Json& j, MeshPtr& v, ReadContext& ctx, std::string& err);
    static Json Write(const MeshPtr& v);
};

} // namespace locura
