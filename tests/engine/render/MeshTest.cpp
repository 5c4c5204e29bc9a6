// The built-in shapes: sizes, counts, unit normals that point out of the shape, texture
// coordinates, and triangles that face the way their normals do.
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace locura {
namespace {

struct Shape {
    const char* name;
    int vertices;
    int triangles;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    /// Closed around the origin: every normal points away from the centre line.
    bool closed;
};

const Shape kShapes[] = {
    {"box", 24, 12, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"plane", 121, 200, {-5, 0, -5}, {5, 0, 5}, false},
    {"quad", 4, 2, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
    // 17 rows of 33 (the seam doubled); the first and last rows meet at the poles.
    {"sphere", 561, 960, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    // The side (2 x 33) and two caps of a centre and 33 rim corners.
    {"cylinder", 134, 128, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    // Two half spheres of 9 rows each; the rows where they meet make the straight part.
    {"capsule", 594, 1024, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Mesh, BuiltInShapesHaveTheirSizeAndCounts) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        MeshPtr mesh = Mesh::BuiltIn(shape.name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->Name(), shape.name);
        EXPECT_EQ(static_cast<int>(mesh->Vertices().size()), shape.vertices);
        EXPECT_EQ(mesh->TriangleCount(), shape.triangles);
        ExpectNear(mesh->BoundsMin(), shape.boundsMin);
        ExpectNear(mesh->BoundsMax(), shape.boundsMax);
        EXPECT_EQ(Mesh::BuiltIn(shape.name), mesh) << "built-in shapes are shared";
    }
}

TEST(Mesh, NormalsAreUnitAndPointOutOfTheShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        MeshPtr mesh = Mesh::BuiltIn(shape.name);
        for (const Vertex& v : mesh->Vertices()) {
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            if (!shape.closed) continue;
            // Away from the vertical axis for round shapes, from the centre for the box; on a
            // cap or a pole the normal is vertical and must point the way of the height.
            glm::vec3 out = v.position;
            if (shape.name != std::string("box") && std::abs(v.normal.y) < 0.999f) out.y = 0;
            ASSERT_GT(glm::dot(v.normal, out), 0.0f) << "at " << v.position.x << ", " << v.position.y << ", " << v.position.z;
        }
    }
}

TEST(Mesh, TrianglesFaceTheirNormalsAndIndicesStayInRange) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        MeshPtr mesh = Mesh::BuiltIn(shape.name);
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        ASSERT_EQ(idx.size() % 3, 0u);
        for (size_t t = 0; t < idx.size(); t += 3) {
            ASSERT_LT(idx[t], v.size());
            ASSERT_LT(idx[t + 1], v.size());
            ASSERT_LT(idx[t + 2], v.size());
            const Vertex& a = v[idx[t]];
            const Vertex& b = v[idx[t + 1]];
            const Vertex& c = v[idx[t + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t / 3 << " has no area";
            ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
    }
}

TEST(Mesh, TextureCoordinatesCoverTheUnitSquare) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        glm::vec2 low(1), high(0);
        for (const Vertex& v : Mesh::BuiltIn(shape.name)->Vertices()) {
            ASSERT_GE(v.uv.x, -1e-5f);
            ASSERT_LE(v.uv.x, 1 + 1e-5f);
            ASSERT_GE(v.uv.y, -1e-5f);
            ASSERT_LE(v.uv.y, 1 + 1e-5f);
            low = glm::min(low, v.uv);
            high = glm::max(high, v.uv);
        }
        EXPECT_NEAR(low.x, 0, 1e-5f);
        EXPECT_NEAR(low.y, 0, 1e-5f);
        EXPECT_NEAR(high.x, 1, 1e-5f);
        EXPECT_NEAR(high.y, 1, 1e-5f);
    }
}

TEST(Mesh, QuadFacesACameraLookingAlongZ) {
    // A camera at -Z looking along +Z sees the quad's front.
    for (const Vertex& v : Mesh::BuiltIn("quad")->Vertices()) ExpectNear(v.normal, {0, 0, -1});
    for (const Vertex& v : Mesh::BuiltIn("plane")->Vertices()) ExpectNear(v.normal, {0, 1, 0});
}

TEST(Mesh, FieldReadsShapeNamesOnly) {
    ReadContext ctx;
    std::string err;
    MeshPtr mesh;
    EXPECT_TRUE(Codec<MeshPtr>::Read(Json("sphere"), mesh, ctx, err));
    EXPECT_EQ(mesh, Mesh::BuiltIn("sphere"));
    EXPECT_EQ(Codec<MeshPtr>::Write(mesh), Json("sphere"));
    EXPECT_TRUE(Codec<MeshPtr>::Read(Json(nullptr), mesh, ctx, err));
    EXPECT_EQ(mesh, nullptr);

    const std::vector<std::pair<Json, std::string>> bad = {
        {Json("Box"), "unknown mesh \"Box\" (built-in shapes: box, plane, quad, sphere, cylinder, capsule)"},
        {Json("teapot"), "unknown mesh \"teapot\""},
        {Json(3), "expected a built-in shape's name"},
    };
    for (const auto& [value, reason] : bad) {
        err.clear();
        EXPECT_FALSE(Codec<MeshPtr>::Read(value, mesh, ctx, err)) << value.dump();
        EXPECT_NE(err.find(reason), std::string::npos) << err;
    }
}

} // namespace
} // namespace locura
