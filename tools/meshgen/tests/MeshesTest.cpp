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
    for (const char* name : {"door_architrave", "door_architrave_20cm", "door_leaf", "door_hardware", "door_iron", "wardrobe_door", "wardrobe",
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

TEST(Meshes, EachFrameFillsItsWallsThicknessAndItsCasingsLieOnBothFaces) {
    struct Case {
        const char* mesh;
        float wall;
    };
    for (const Case c : {Case{"door_architrave", kRevealDepth}, Case{"door_architrave_20cm", kSingleWallReveal}}) {
        SCOPED_TRACE(c.mesh);
        const Shape frame = Def(c.mesh).build();
        // The linings (the vertices inside the casings' outline) span the wall and no more.
        float liningLo = 1e9f, liningHi = -1e9f;
        for (const ShapeVertex& v : frame.Vertices())
            if (std::abs(v.position.x) < kOpeningWidth / 2 - 0.05f && v.position.y < kOpeningHeight - 0.15f)
                liningLo = std::min(liningLo, v.position.z), liningHi = std::max(liningHi, v.position.z);
        EXPECT_NEAR(liningLo, -c.wall / 2, 1e-4f);
        EXPECT_NEAR(liningHi, c.wall / 2, 1e-4f);
        const Bounds b = BoundsOf(frame);
        EXPECT_NEAR(b.lo.z, -c.wall / 2 - 0.042f, 0.001f) << "a casing lies on the wall's face";
        EXPECT_NEAR(b.hi.z, c.wall / 2 + 0.042f, 0.001f) << "a casing lies on the wall's face";
    }
}

TEST(Meshes, TheLeafsPanelsSinkDeepEnoughToCatchTheLamp) {
    // Across a panel's middle the face steps down from the stile, over a chamfer and a groove,
    // then up a bevel to the field: faces that are not square to the view are what the lamp
    // picks out, and they need depth to show at phone resolution.
    const Shape leaf = DoorLeaf();
    float stile = 0, groove = 1, slopedArea = 0;
    for (size_t t = 0; t + 2 < leaf.Indices().size(); t += 3) {
        const ShapeVertex& a = leaf.Vertices()[leaf.Indices()[t]];
        const ShapeVertex& b = leaf.Vertices()[leaf.Indices()[t + 1]];
        const ShapeVertex& c = leaf.Vertices()[leaf.Indices()[t + 2]];
        const float area = glm::length(glm::cross(b.position - a.position, c.position - a.position)) / 2;
        if (a.normal.z > 0.999f) {
            stile = std::max(stile, a.position.z);
            if (a.position.z > 0) groove = std::min(groove, a.position.z);  // the core the panels sink to
        }
        if (a.normal.z > 0.3f && a.normal.z < 0.95f) slopedArea += area;
    }
    EXPECT_GE(stile - groove, 0.015f) << "the panels are sunk, not painted on";
    EXPECT_GT(slopedArea, 0.08f) << "bevels and chamfers round all four panels of a face";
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
