// Meshes read from glTF files: the generated props as the game loads them (size, facing,
// winding after the change of handedness), small hand-written files for the edge cases, and
// the faults a broken or hostile file must give instead of a crash.
#include "engine/render/MeshFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace locura {
namespace {

namespace fs = std::filesystem;

// The generated props come from the real content folder; the hand-written files further down go to
// a temporary one.
const std::string kContent = LOCURA_CONTENT_DIR;

// Uses EXPECT because the ASSERT macros return without a value and can't be used in a function
// that returns one. A failed load is therefore reported but still handed back as null, and callers
// must check before they use the mesh.
MeshPtr LoadGenerated(const std::string& name) {
    std::string error;
    MeshPtr mesh = MeshFile::Load(kContent, "meshes/" + name + ".glb", error);
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

/// Share of triangles whose corners run so cross(b - a, c - a) points along their normals.
float FacingShare(const Mesh& mesh) {
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    int facing = 0;
    // Stops before an incomplete last triple, so no index is read past the end.
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        const glm::vec3 face = glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
        // Only the sign matters, so the three normals are added without averaging. A triangle with
        // no area has a zero cross product, fails the test for above 0 and counts as not facing.
        if (glm::dot(face, v[i[t]].normal + v[i[t + 1]].normal + v[i[t + 2]].normal) > 0) ++facing;
    }
    // The share is exactly 1 only when every triangle faces its normals: one wrong among 2000
    // gives 0.9995. That is why callers can compare it with 1.0f without a tolerance.
    return static_cast<float>(facing) / static_cast<float>(mesh.TriangleCount());
}

TEST(MeshFile, EveryGeneratedMeshLoadsWithUnitNormalsAndTrianglesFacingThem) {
    int files = 0;
    // Looks at files directly in the folder and does not go into subfolders.
    for (const auto& entry : fs::directory_iterator(fs::path(kContent) / "meshes")) {
        if (entry.path().extension() != ".glb") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        MeshPtr mesh = LoadGenerated(entry.path().stem().string());
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->TriangleCount(), 0);
        for (const Vertex& v : mesh->Vertices()) {
            // The ASSERTs stop at the first bad vertex instead of reporting thousands, but they
            // also end the test, so files after a bad one are not checked in that run.
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
        }
        EXPECT_EQ(FacingShare(*mesh), 1.0f);
        // Low poly: a phone's frame budget draws dozens of these.
        EXPECT_LT(mesh->TriangleCount(), 3000);
    }
    // With an empty folder the loop would check nothing and pass; the least number of files
    // prevents that.
    EXPECT_GE(files, 31);
}

TEST(MeshFile, GeneratedPropsStandWhereAndHowAuthorsPlaceThem) {
    struct Case {
        const char* name;
        glm::vec3 min, max;  // bounds, to 2 cm
    };
    // Pieces symmetric in X keep their bounds when mirrored, as the table does from -0.6 to 0.6,
    // so they can't reveal a wrong side. The door can: mirrored, 0 to 0.86 would become -0.86 to
    // 0. The floor's top lies at y = 0, where the walls begin.
    const Case cases[] = {
        {"wall_3m", {-1.5f, 0, -0.075f}, {1.5f, 2.8f, 0.075f}},
        {"wall_door_3m", {-1.5f, 0, -0.075f}, {1.5f, 2.8f, 0.075f}},
        {"floor_3m", {-1.5f, -0.1f, -1.5f}, {1.5f, 0, 1.5f}},
        // Hinged on x = 0 and closing along +X: a mirror on one side only would flip it.
        {"door", {0, 0, -0.1f}, {0.86f, 2.04f, 0.1f}},
        {"table", {-0.6f, 0, -0.35f}, {0.6f, 0.75f, 0.35f}},
        {"stairs", {-0.5f, 0, -0.02f}, {0.5f, 1.8f, 2.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = LoadGenerated(c.name);
        ASSERT_NE(mesh, nullptr);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh->BoundsMin()[axis], c.min[axis], 0.02f) << "axis " << axis;
            EXPECT_NEAR(mesh->BoundsMax()[axis], c.max[axis], 0.02f) << "axis " << axis;
        }
    }
    // A chair's back is behind the sitter (-Z); the stairs climb forward (+Z).
    MeshPtr chair = LoadGenerated("chair");
    ASSERT_NE(chair, nullptr);
    for (const Vertex& v : chair->Vertices()) {
        // Only vertices higher than 0.6 must lie behind z = 0; lower parts of the chair may reach
        // forward.
        if (v.position.y <= 0.6f) continue;
        EXPECT_LT(v.position.z, 0) << "back rest in front of the seat";
    }
}

TEST(MeshFile, EnemyBodiesDifferInSizeAndShape) {
    // Told apart in the lamp's edge: each body's height and width ratio is its own.
    struct Body {
        const char* name;
        float height, aspect;  // height / width
    };
    // The order is part of the check: the loop further down compares each body with the one before
    // it. The zeros are filled in from the loaded meshes.
    std::vector<Body> bodies = {{"enemy_shadow", 0, 0}, {"enemy_pig", 0, 0}, {"enemy_stick", 0, 0},
                                {"enemy_gnome", 0, 0}, {"enemy_plush", 0, 0}};
    for (Body& b : bodies) {
        MeshPtr mesh = LoadGenerated(b.name);
        ASSERT_NE(mesh, nullptr);
        const glm::vec3 size = mesh->BoundsMax() - mesh->BoundsMin();
        EXPECT_NEAR(mesh->BoundsMin().y, 0, 0.02f) << b.name << " stands on the floor";
        b.height = size.y;
        // Width is the extent along X; depth plays no part.
        b.aspect = size.y / size.x;
    }
    // Tallest first, each clearly shorter than the one before.
    for (size_t i = 1; i < bodies.size(); ++i)
        EXPECT_LT(bodies[i].height, bodies[i - 1].height * 0.95f) << bodies[i].name << " vs " << bodies[i - 1].name;
    // The chain above only compares neighbours, where a body after one of 2.0 must stay below 1.9.
    // These limits fix the two ends of the scale.
    EXPECT_GT(bodies[0].height, 2.3f);
    EXPECT_GT(bodies[0].aspect, 2.5f) << "the shadow is tall and thin";
    EXPECT_LT(bodies[4].height, 0.8f);
}

// Writes small glTF files into a temporary folder of its own. Two tests write different triangles
// as meshes/tri.gltf, so the mesh cache is emptied before and after each test.
class MeshFiles : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("locura-meshfiles-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir / "meshes");
        MeshFile::ClearCache();
    }
    void TearDown() override {
        MeshFile::ClearCache();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& relative, const std::string& bytes) {
        // Binary mode matters: a text stream on Windows would turn each newline byte into two and
        // shift the data behind it.
        std::ofstream(dir / relative, std::ios::binary) << bytes;
    }
    /// One triangle (0,0,0) (1,0,0) (0,1,0): counter-clockwise seen from +Z, as glTF winds a
    /// face towards +Z. `indices` as written; `translation` on its node.
    void WriteTriangle(const std::string& name, const std::vector<uint16_t>& indices, const std::string& translation = "[0, 0, 0]",
                       int positionCount = 3) {
        const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        // Nine floats of four bytes make 36 bytes, the offset at which the JSON below says the
        // indices start.
        std::string bin(reinterpret_cast<const char*>(positions), sizeof(positions));
        bin.append(reinterpret_cast<const char*>(indices.data()), indices.size() * 2);
        while (bin.size() % 4) bin.push_back('\0');
        // Three indices of two bytes bring the 36 bytes to 42, and the padding to 44. The buffer's
        // byteLength includes the padding; the index view's stays at 6.
        Write("meshes/" + name + ".bin", bin);
        // The JSON names the .bin without a folder, which is read relative to the .gltf, so both
        // must be written side by side. `positionCount` changes only what the accessor claims; the
        // buffer still holds three positions. No normals are given, so the loader has to make
        // them.
        Write("meshes/" + name + ".gltf", R"({ "asset": { "version": "2.0" }, "scene": 0, "scenes": [ { "nodes": [0] } ],
          "nodes": [ { "mesh": 0, "translation": )" + translation + R"( } ],
          "meshes": [ { "primitives": [ { "attributes": { "POSITION": 0 }, "indices": 1 } ] } ],
          "buffers": [ { "uri": ")" + name + R"(.bin", "byteLength": )" + std::to_string(bin.size()) + R"( } ],
          "bufferViews": [ { "buffer": 0, "byteOffset": 0, "byteLength": 36 },
                           { "buffer": 0, "byteOffset": 36, "byteLength": )" + std::to_string(indices.size() * 2) + R"( } ],
          "accessors": [ { "bufferView": 0, "componentType": 5126, "count": )" + std::to_string(positionCount) +
                                               R"(, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0] },
                         { "bufferView": 1, "componentType": 5123, "count": )" + std::to_string(indices.size()) + R"(, "type": "SCALAR" } ] })");
    }
};

TEST_F(MeshFiles, AFaceTowardsTheViewerInTheToolFacesTheSameWayHere) {
    WriteTriangle("tri", {0, 1, 2}, "[0, 2, 0]");
    std::string error;
    MeshPtr mesh = MeshFile::Load(dir.string(), "meshes/tri.gltf", error);
    ASSERT_NE(mesh, nullptr) << error;
    ASSERT_EQ(mesh->TriangleCount(), 1);
    // X mirrored, the node's move applied, normals made from the face and pointing +Z.
    EXPECT_NEAR(mesh->BoundsMin().x, -1, 1e-6f);
    // The corners at x = 0 and 1 land at 0 and -1, while the node's move lifts y from 0..1 to
    // 2..3.
    EXPECT_NEAR(mesh->BoundsMax().x, 0, 1e-6f);
    EXPECT_NEAR(mesh->BoundsMin().y, 2, 1e-6f);
    for (const Vertex& v : mesh->Vertices()) EXPECT_NEAR(v.normal.z, 1, 1e-5f);
    // Mirroring alone would turn the face round: corners (0,0), (-1,0), (0,1) give a cross product
    // of -1 in z. The loader must also swap the corner order to get back to +1.
    EXPECT_EQ(FacingShare(*mesh), 1.0f);
    EXPECT_EQ(MeshFile::Load(dir.string(), "meshes/tri.gltf", error), mesh) << "read once, then shared";
}

TEST_F(MeshFiles, BrokenFilesGiveAReasonNamingTheFile) {
    // Three vertices allow indices 0 to 2, so 5 is out of range.
    WriteTriangle("pastEnd", {0, 1, 5});
    // 40 positions of 12 bytes would need 480 bytes, but the view holds 36.
    WriteTriangle("shortBuffer", {0, 1, 2}, "[0, 0, 0]", 40);
    Write("meshes/garbage.glb", "this is not a mesh");
    // A well-formed file without any mesh has a message of its own, apart from that for a file
    // that can't be read.
    Write("meshes/empty.gltf", R"({ "asset": { "version": "2.0" } })");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"meshes/none.glb", "mesh \"meshes/none.glb\" not found"},
        {"meshes/garbage.glb", "mesh \"meshes/garbage.glb\" cannot be read"},
        {"meshes/empty.gltf", "mesh \"meshes/empty.gltf\" has no triangles"},
        {"meshes/pastEnd.gltf", "mesh \"meshes/pastEnd.gltf\": an index points past the last vertex"},
        {"meshes/shortBuffer.gltf", "mesh \"meshes/shortBuffer.gltf\": an accessor reads past the end of its buffer"},
        {"../outside.glb", "must be relative and stay inside the content folder"},
        {"/etc/outside.glb", "must be relative and stay inside the content folder"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(MeshFile::Load(dir.string(), path, error), nullptr);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST_F(MeshFiles, MeshFieldsReadFilesBesideTheBuiltInShapes) {
    WriteTriangle("tri", {0, 1, 2});
    ReadContext ctx;
    ctx.contentDir = dir.string();
    std::string err;
    MeshPtr mesh;
    ASSERT_TRUE(Codec<MeshPtr>::Read(Json("meshes/tri.gltf"), mesh, ctx, err)) << err;
    ASSERT_NE(mesh, nullptr);
    // The mesh is written as the relative path it was read from, not as the full path on disk, so
    // the field doesn't depend on where the content folder lies.
    EXPECT_EQ(Codec<MeshPtr>::Write(mesh), Json("meshes/tri.gltf"));
    EXPECT_FALSE(Codec<MeshPtr>::Read(Json("meshes/gone.glb"), mesh, ctx, err));
    EXPECT_EQ(err, "mesh \"meshes/gone.glb\" not found");
}

} // namespace
} // namespace locura
