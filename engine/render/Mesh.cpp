/*
 * Builds the built-in shapes in code and turns mesh fields of scene data into shared meshes. Each
 * Make function adds vertices to a MeshBuilder and names the corners that belong together; the
 * builder settles the winding and hands its arrays to the Mesh constructor, which works out the
 * bounds and takes an id. BuiltIn makes the whole set on first use and gives out the same objects
 * afterwards. Codec<MeshPtr> chooses between these and files loaded through MeshFile by the name's
 * ending, and writes the name back.
 */
#include "engine/render/Mesh.h"

#include "engine/core/SceneManager.h"
#include "engine/render/MeshFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numbers>

namespace locura {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Atomic so that meshes made on different threads still get different ids.
std::atomic<uint64_t> nextMeshId{1};

/// Collects vertices and triangles; every triangle is turned to face along its normals, so
/// the shape code below only has to say which corners belong together.
class MeshBuilder {
public:
    // The normal must not be zero: normalizing it would give NaN, and Triangle's facing test
    // relies on it.
    uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
        vertices.push_back({position, glm::normalize(normal), uv});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vertex& va = vertices[a];
        const Vertex& vb = vertices[b];
        const Vertex& vc = vertices[c];
        glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        // The length of face is twice the triangle's area, so this drops areas below about 5e-8. A
        // test for exactly zero would miss some, as the sine of a float pi is not exactly 0.
        if (glm::dot(face, face) < 1e-14f) return;  // collapsed at a pole: nothing to draw
        // A negative dot product means the corners run against the normals; exchanging two
        // reverses them. MakeQuad's (a, c1, c2) gives a face along +Z against normals along -Z, so
        // it is stored as a, c2, c1.
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    /// Two triangles over corners given in order around the quad.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    /// A grid of (columns + 1) x (rows + 1) vertices made in row order: quads between them.
    void Grid(uint32_t first, int columns, int rows) {
        // One more vertex than cells in a row. With 32 columns the stride is 33, so the cell at
        // row 1, column 2 uses first + 35, 36, 69 and 68.
        uint32_t stride = static_cast<uint32_t>(columns + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                uint32_t i = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
                Quad(i, i + 1, i + stride + 1, i + stride);
            }
    }
    // Moves the arrays out, so the builder is finished after this call.
    Mesh Build(std::string name) { return Mesh(std::move(name), std::move(vertices), std::move(indices)); }

private:
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// Angle 0 lies on +X and a quarter turn on +Z.
glm::vec3 Around(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

/// A flat disc at height y facing `up` (+1) or down (-1).
void AddCap(MeshBuilder& b, int segments, float radius, float y, float up) {
    glm::vec3 normal(0, up, 0);
    uint32_t centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
    uint32_t first = 0;
    // Runs to s == segments, so the rim's starting point is stored twice and the triangles below
    // need no wrap-around.
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        uint32_t i = b.Add(Around(a, radius, y), normal, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        if (s == 0) first = i;
    }
    for (int s = 0; s < segments; ++s)
        b.Triangle(centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1);
}

/// Rows of a sphere of `radius` from polar angle `fromTheta` to `toTheta`, centred at `centreY`;
/// v follows the height over the whole shape's `totalHeight`. Returns the first vertex.
uint32_t AddSphereRows(MeshBuilder& b, int segments, int rows, float fromTheta, float toTheta, float radius,
                       float centreY, float totalHeight) {
    uint32_t first = 0;
    for (int r = 0; r <= rows; ++r) {
        // 0 is the top pole and pi the bottom one.
        float theta = fromTheta + (toTheta - fromTheta) * static_cast<float>(r) / static_cast<float>(rows);
        // The last column repeats the first one's place with u = 1 instead of 0; sharing those
        // vertices would squeeze the whole texture backwards into the last column.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 normal(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            glm::vec3 position = normal * radius + glm::vec3(0, centreY, 0);
            // For the capsule, with totalHeight 2, y = 1 gives v = 1 and y = 0.5 gives 0.75.
            float v = 0.5f + position.y / totalHeight;
            uint32_t i = b.Add(position, normal, {static_cast<float>(s) / static_cast<float>(segments), v});
            if (r == 0 && s == 0) first = i;
        }
    }
    return first;
}

} // namespace

// The id moves along with the object, so the one taken inside MakeBox is the one the shared box
// keeps.
Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : name(std::move(name)), vertices(std::move(vertices)), indices(std::move(indices)), id(nextMeshId++) {
    // this-> is needed: the bare names are the parameters, already moved from. Without vertices
    // the bounds stay at zero.
    if (this->vertices.empty()) return;
    boundsMin = boundsMax = this->vertices.front().position;
    for (const Vertex& v : this->vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

Mesh Mesh::MakeBox() {
    MeshBuilder b;
    struct Face {
        glm::vec3 normal, u, v;
    };
    const Face faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    // Four vertices a face, 24 in all, since a corner needs a different normal on each of its
    // three sides. Corner 0 of the first face is 0.5 * ((0, 0, -1) - (1, 0, 0) - (0, 1, 0)) =
    // (-0.5, -0.5, -0.5) with uv (0, 0).
    for (const Face& f : faces) {
        uint32_t corner[4];
        const float s[4] = {-1, 1, 1, -1};
        const float t[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k)
            corner[k] = b.Add(0.5f * (f.normal + s[k] * f.u + t[k] * f.v), f.normal, {(s[k] + 1) / 2, (t[k] + 1) / 2});
        b.Quad(corner[0], corner[1], corner[2], corner[3]);
    }
    return b.Build("box");
}

Mesh Mesh::MakePlane(int cells) {
    cells = std::max(cells, 1);
    MeshBuilder b;
    uint32_t first = 0;
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c) {
            float u = static_cast<float>(c) / static_cast<float>(cells);
            float v = static_cast<float>(r) / static_cast<float>(cells);
            // The side is 10 units long whatever the cell count; with 10 cells, column 3 has u =
            // 0.3 and x = -2.
            uint32_t i = b.Add({(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {u, v});
            if (r == 0 && c == 0) first = i;
        }
    b.Grid(first, cells, cells);
    return b.Build("plane");
}

Mesh Mesh::MakeQuad() {
    MeshBuilder b;
    glm::vec3 normal(0, 0, -1);
    uint32_t a = b.Add({-0.5f, -0.5f, 0}, normal, {0, 0});
    uint32_t c1 = b.Add({0.5f, -0.5f, 0}, normal, {1, 0});
    uint32_t c2 = b.Add({0.5f, 0.5f, 0}, normal, {1, 1});
    uint32_t d = b.Add({-0.5f, 0.5f, 0}, normal, {0, 1});
    b.Quad(a, c1, c2, d);
    return b.Build("quad");
}

Mesh Mesh::MakeSphere(int segments, int rings) {
    segments = std::max(segments, 3);
    // With a single ring both vertex rows would be poles and no triangle would be left.
    rings = std::max(rings, 2);
    MeshBuilder b;
    uint32_t first = AddSphereRows(b, segments, rings, 0, kPi, 0.5f, 0, 1);
    b.Grid(first, segments, rings);
    return b.Build("sphere");
}

Mesh Mesh::MakeCylinder(int segments) {
    segments = std::max(segments, 3);
    MeshBuilder b;
    uint32_t first = 0;
    for (int row = 0; row < 2; ++row) {
        float y = row == 0 ? -1.0f : 1.0f;
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            // The side's normals point straight out with no y part, so the caps cannot reuse these
            // vertices and add rims of their own.
            uint32_t i = b.Add(Around(a, 0.5f, y), Around(a, 1, 0), {static_cast<float>(s) / static_cast<float>(segments),
                                                                     static_cast<float>(row)});
            if (row == 0 && s == 0) first = i;
        }
    }
    b.Grid(first, segments, 1);
    AddCap(b, segments, 0.5f, 1, 1);
    AddCap(b, segments, 0.5f, -1, -1);
    return b.Build("cylinder");
}

Mesh Mesh::MakeCapsule(int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    MeshBuilder b;
    // Two half spheres; the rows where they meet, at y = +0.5 and -0.5, make the straight part.
    uint32_t top = AddSphereRows(b, segments, capRings, 0, kPi / 2, 0.5f, 0.5f, 2);
    // Must follow the first half directly: Grid takes both halves as one run of rows.
    AddSphereRows(b, segments, capRings, kPi / 2, kPi, 0.5f, -0.5f, 2);
    // Each half has capRings + 1 vertex rows. With 8 that is 18 rows and 17 bands, the middle band
    // being the straight part.
    b.Grid(top, segments, 2 * capRings + 1);
    return b.Build("capsule");
}

const std::vector<std::string>& Mesh::BuiltInNames() {
    // BuiltIn has a map of its own, so a new shape goes in both; this list feeds the error text in
    // Codec<MeshPtr>::Read.
    static const std::vector<std::string> names = {"box", "plane", "quad", "sphere", "cylinder", "capsule"};
    return names;
}

MeshPtr Mesh::BuiltIn(std::string_view name) {
    // std::less<> lets find take a string_view without building a std::string.
    static const std::map<std::string, MeshPtr, std::less<>> shapes = {
        {"box", std::make_shared<const Mesh>(MakeBox())},
        {"plane", std::make_shared<const Mesh>(MakePlane())},
        {"quad", std::make_shared<const Mesh>(MakeQuad())},
        {"sphere", std::make_shared<const Mesh>(MakeSphere())},
        {"cylinder", std::make_shared<const Mesh>(MakeCylinder())},
        {"capsule", std::make_shared<const Mesh>(MakeCapsule())},
    };
    auto it = shapes.find(name);
    return it == shapes.end() ? nullptr : it->second;
}

bool Codec<MeshPtr>::Read(const Json& j, MeshPtr& v, ReadContext& ctx, std::string& err) {
    if (j.is_null()) return v.reset(), true;
    if (!j.is_string()) return err = "expected a built-in shape's name or a mesh file (\"meshes/x.glb\")", false;
    if (MeshFile::IsMeshFileName(j.get<std::string>())) {
        const std::string dir = ctx.contentDir.empty() ? SceneManager::ContentDir() : ctx.contentDir;
        MeshPtr loaded = MeshFile::Load(dir, j.get<std::string>(), err);
        if (!loaded) return false;
        v = std::move(loaded);
        return true;
    }
    MeshPtr mesh = Mesh::BuiltIn(j.get<std::string>());
    if (!mesh) {
        std::string names;
        for (const std::string& n : Mesh::BuiltInNames()) names += (names.empty() ? "" : ", ") + n;
        return err = "unknown mesh \"" + j.get<std::string>() + "\" (built-in shapes: " + names + ")", false;
    }
    v = std::move(mesh);
    return true;
}

Json Codec<MeshPtr>::Write(const MeshPtr& v) {
    if (!v) return nullptr;
    // For a mesh from a file the name is the relative path given to MeshFile::Load, so Read can
    // load it again.
    return v->Name();
}

} // namespace locura
