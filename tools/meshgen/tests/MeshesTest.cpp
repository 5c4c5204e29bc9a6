// The generated meshes as the engine and a player meet them: every file is glTF that reads back
// with its triangles in range; the solids the lamp walks round are closed (every edge shared by
// a face turned the other way), so no crack shows light through; and the door leaves turn about
// the hinge they show, where the prefabs put their hinge objects.
#include "tools/meshgen/Meshes.h"
#include "tools/meshgen/Openings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <cmath>
#include <fstream>
#include <map>
#include <tuple>

namespace locura::meshgen {
namespace {

const MeshDef& Def(const std::string& name) {
    for (const MeshDef& def : AllMeshes())
        if (def.name == name) return def;
    throw std::runtime_error("no mesh " + name);
}

using Key = std::tuple<long, long, long>;
Key Quantized(glm::vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

/// Directed edges (by position) that no face crosses the other way: zero for a closed surface.
int OpenEdges(const std::vector<ShapeVertex>& v, const std::vector<uint32_t>& idx) {
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const Key a = Quantized(v[idx[t + k]].position), b = Quantized(v[idx[t + (k + 1) % 3]].position);
            if (a == b) continue;
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    int open = 0;
    for (const auto& [edge, count] : edges) open += count > 0 ? count : 0;
    return open;
}

TEST(Meshes, EveryFileReadsBackAsGltfWithItsTriangles) {
    for (const MeshDef& def : AllMeshes()) {
        const Shape shape = def.build();
        ASSERT_GT(shape.TriangleCount(), 0) << def.name;
        for (uint32_t i : shape.Indices()) ASSERT_LT(i, shape.Vertices().size()) << def.name;
        const std::vector<unsigned char> glb = GlbOf(shape, def.name);
        tinygltf::Model model;
        tinygltf::TinyGLTF reader;
        std::string error, warning;
        ASSERT_TRUE(reader.LoadBinaryFromMemory(&model, &error, &warning, glb.data(), static_cast<unsigned>(glb.size())))
            << def.name << ": " << error;
        ASSERT_EQ(model.meshes.size(), 1u) << def.name;
        const tinygltf::Accessor& indices = model.accessors[static_cast<size_t>(model.meshes[0].primitives[0].indices)];
        EXPECT_EQ(indices.count, shape.Indices().size()) << def.name;
    }
}

TEST(Meshes, DoorsBarsAndTheCabinFrontAreClosedSolids) {
    for (const char* name : {"door_architrave", "door_leaf", "door_hardware", "door_iron", "wardrobe_door", "wardrobe",
                             "bars", "cabin_front", "door", "door_frame"})
    {
        const Shape shape = Def(name).build();
        EXPECT_EQ(OpenEdges(shape.Vertices(), shape.Indices()), 0) << name << " has a crack";
    }
    Shape box;
    box.Block(glm::vec3(0), glm::vec3(1));
    std::vector<uint32_t> missing = box.Indices();
    missing.resize(missing.size() - 3);  // one triangle gone: the check sees the hole
    EXPECT_EQ(OpenEdges(box.Vertices(), missing), 3);
}

struct Bounds {
    glm::vec3 lo{1e9f}, hi{-1e9f};
};
Bounds BoundsOf(const Shape& s) {
    Bounds b;
    for (const ShapeVertex& v : s.Vertices()) b.lo = glm::min(b.lo, v.position), b.hi = glm::max(b.hi, v.position);
    return b;
}

TEST(Meshes, LeavesHangOnTheirHingeLineAndFitTheFrame) {
    const Bounds frame = BoundsOf(DoorArchitrave());
    EXPECT_NEAR(frame.lo.z, -kRevealDepth / 2 - 0.042f, 0.01f) << "casings stand on both wall faces";
    EXPECT_GE(frame.lo.x, -kOpeningWidth / 2 - 0.2f);
    const float jambInside = kOpeningWidth / 2 - 0.1f;
    for (const char* name : {"door_leaf", "door_iron"}) {
        const Bounds leaf = BoundsOf(Def(name).build());
        EXPECT_GT(leaf.lo.x, -0.025f) << name << " starts at the hinge line";
        EXPECT_LT(leaf.lo.x, 0.011f) << name << " starts at the hinge line";
        EXPECT_LT(leaf.hi.x - kHingeOffset, jambInside) << name << " clears the latch-side jamb";
        EXPECT_GT(leaf.hi.x - kHingeOffset, jambInside - 0.05f) << name << " fills the opening";
        EXPECT_LT(leaf.hi.y, kOpeningHeight - 0.1f) << name << " clears the head";
    }
    // The knuckles are centred on the pivot: the vertices nearest the hinge line surround it.
    glm::vec2 lo(1e9f), hi(-1e9f);
    const Shape hardware = DoorHardware();
    for (const ShapeVertex& v : hardware.Vertices())
        if (v.position.x < 0.02f && std::abs(v.position.z) < 0.02f) lo = glm::min(lo, glm::vec2(v.position.x, v.position.z)), hi = glm::max(hi, glm::vec2(v.position.x, v.position.z));
    EXPECT_NEAR((lo.x + hi.x) / 2, 0.0f, 0.002f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 0.0f, 0.002f);
    EXPECT_LT(hi.y - lo.y, 0.03f) << "a knuckle, not a slab";
}

TEST(Meshes, EachDoorPrefabTurnsItsLeafAboutTheMeshesHinge) {
    for (const char* prefab : {"Puerta", "PuertaConLlave", "PuertaClave"}) {
        std::ifstream in(std::string(LOCURA_SOURCE_DIR) + "/content/prefabs/" + prefab + ".prefab.json");
        const nlohmann::json p = nlohmann::json::parse(in);
        std::map<std::string, nlohmann::json> byId;
        for (const auto& o : p["objects"]) byId[o["id"]] = o;
        const auto& hinge = byId.at("hinge");
        EXPECT_FLOAT_EQ(hinge["position"][0].get<float>(), -kHingeOffset) << prefab;
        const auto& leaf = byId.at("leaf");
        EXPECT_EQ(leaf["parent"], "hinge") << prefab;
        EXPECT_FALSE(leaf.contains("scale")) << prefab << ": a scaled leaf would shear off its hinge";
        for (float c : leaf.value("position", std::vector<float>{0, 0, 0})) EXPECT_EQ(c, 0.0f) << prefab;
        const std::string mesh = leaf["components"][0]["mesh"];
        EXPECT_TRUE(mesh == "meshes/door_leaf.glb" || mesh == "meshes/door_iron.glb") << prefab << ": " << mesh;
        EXPECT_EQ(byId.at("frame")["components"][0]["mesh"], "meshes/door_architrave.glb") << prefab;
    }
}

}  // namespace
}  // namespace locura::meshgen
