// Every door frame of the game's scenes sits flush in the wall it stands in: its linings span the
// wall's whole thickness and no more, so the casings lie on both faces instead of standing out
// into a room. Each scene is built as the game builds it (prefabs, overrides, compiled levels)
// and the wall is found by probing its colliders beside the opening.
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <optional>

namespace locura {
namespace {

constexpr float kProbeStep = 0.005f;

/// The frame's reveal, by which generated frame its renderer draws; none for other meshes.
std::optional<float> RevealOf(const MeshRenderer& renderer) {
    if (!renderer.GetMesh()) return std::nullopt;
    const std::string& name = renderer.GetMesh()->Name();
    if (name.find("door_architrave_20cm") != std::string::npos) return 0.2f;
    if (name.find("door_architrave") != std::string::npos) return 0.4f;
    return std::nullopt;
}

bool Below(const SceneObject& object, const SceneObject* root) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (&t->Object() == root) return true;
    return false;
}

/// Whether a world point lies inside a solid box of the scene that is not part of `door`.
bool InsideAWall(const World& world, glm::vec3 point, const SceneObject* door) {
    bool inside = false;
    world.ForEachObject([&](SceneObject& object) {
        if (inside || Below(object, door)) return;
        for (BoxCollider* box : object.GetComponents<BoxCollider>()) {
            if (box->IsTrigger()) continue;
            const glm::vec3 local = glm::vec3(object.GetTransform().WorldToLocal() * glm::vec4(point, 1)) - box->Center();
            if (glm::all(glm::lessThanEqual(glm::abs(local), box->Size() * 0.5f))) inside = true;
        }
    });
    return inside;
}

/// The wall's span across the frame (frame space, metres) behind one side's casing, past its
/// lining and clear of a side wall that meets the opening's wall.
std::optional<std::pair<float, float>> WallSpan(const World& world, const SceneObject& frame, float side) {
    const glm::mat4 toWorld = frame.GetTransform().LocalToWorld();
    const SceneObject* door = frame.GetTransform().Parent() ? &frame.GetTransform().Parent()->Object() : &frame;
    std::optional<std::pair<float, float>> span;
    for (float z = -0.5f; z <= 0.5f; z += kProbeStep) {
        const glm::vec3 point(toWorld * glm::vec4(side * 0.72f, 1.2f, z, 1));
        if (!InsideAWall(world, point, door)) continue;
        if (!span) span = std::pair{z, z};
        span->second = z;
    }
    return span;
}

TEST(DoorFrames, EveryFrameIsFlushWithBothFacesOfItsWall) {
    Log::SetPrintToStdout(false);
    Audio::ResetSettings();
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    int frames = 0;
    for (const std::string& scene : SceneManager::SceneNames()) {
        World world;
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene)) << scene;
        world.ForEachObject([&](SceneObject& object) {
            const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
            const std::optional<float> reveal = renderer ? RevealOf(*renderer) : std::nullopt;
            if (!reveal) return;
            ++frames;
            for (float side : {-1.0f, 1.0f}) {
                const auto span = WallSpan(world, object, side);
                SCOPED_TRACE(scene + ": " + object.Name() + (side < 0 ? ", left" : ", right"));
                ASSERT_TRUE(span) << "no wall beside the frame";
                EXPECT_NEAR(span->first, -*reveal / 2, 0.01f) << "a face of the wall and the frame's lining part";
                EXPECT_NEAR(span->second, *reveal / 2, 0.01f) << "a face of the wall and the frame's lining part";
            }
        });
    }
    EXPECT_GE(frames, 13) << "the levels' and the test rooms' doors were all found";
}

}  // namespace
}  // namespace locura
