/*
 * Loads small JSON scenes through the type registry and checks that colliders, bodies and the
 * character capsule take on the written values and act on them. Load parses the text, builds the
 * objects on a staging scene and commits it; AddFromData makes each component by type name and
 * sets its fields by key; Find then fetches components from the live world. The last test uses the
 * registry again to call a method and read a field by name.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace locura::test {
namespace {

// Builds objects the way a scene load does: components made by name and their fields set from
// JSON on a staged scene, which then goes live.
class PhysicsSceneData : public PhysicsFixture {
protected:
    // Takes objects separated by commas, without the enclosing brackets, which are added here.
    // Each object needs an id and a components list; position and layer are optional. Components
    // get their fields while still staged, so they go live with the loaded values already set.
    void Load(const std::string& objects) {
        Json list = Json::parse("[" + objects + "]");
        auto staging = world.NewStagingScene("Physics");
        for (const Json& entry : list) {
            SceneObject* object = world.CreateStagedObject(*staging, entry["id"].get<std::string>());
            if (entry.contains("position")) object->GetTransform().SetLocalPosition(Vec3(entry["position"]));
            if (entry.contains("layer")) object->SetLayer(entry["layer"].get<int>());
            for (const Json& data : entry["components"]) AddFromData(*object, data);
        }
        world.CommitScene(std::move(staging), LoadMode::Single);
    }
    static glm::vec3 Vec3(const Json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }
    // A failed ASSERT returns from this function only, so Load goes on to the next component.
    void AddFromData(SceneObject& object, const Json& data) {
        const TypeInfo* type = TypeRegistry::Find(data["type"].get<std::string>());
        ASSERT_TRUE(type) << data["type"];
        Component* component = TypeRegistry::AddTo(object, *type);
        ASSERT_TRUE(component) << data["type"];
        ReadContext ctx;
        for (const auto& [key, value] : data.items()) {
            // The type key has already chosen the component, and enabled goes through SetEnabled;
            // the remaining keys are set as registered fields. A refused field fails the test with
            // its key and message, but the other fields are still read.
            if (key == "type") continue;
            if (key == "enabled") {
                component->SetEnabled(value.get<bool>());
                continue;
            }
            std::string error;
            EXPECT_TRUE(TypeRegistry::SetField(component, *type, key, value, ctx, error)) << key << ": " << error;
        }
    }
    template <class T>
    T* Find(const char* name) {
        // The name must belong to an object in the world, because the result is used without a
        // check.
        return world.FindByName(name)->GetComponent<T>();
    }
};

TEST_F(PhysicsSceneData, ReadsEveryColliderAndBodyField) {
    Load(R"(
      { "id": "floor", "position": [0, -0.5, 0], "layer": 2,
        "components": [ { "type": "BoxCollider", "size": [20, 1, 20], "center": [0, 0, 0] } ] },
      { "id": "zone", "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0] } ] },
      { "id": "ball", "position": [5, 1, 0], "components": [ { "type": "SphereCollider", "radius": 0.25, "enabled": false } ] },
      { "id": "pill", "components": [ { "type": "CapsuleCollider", "radius": 0.3, "height": 1.5 } ] },
      { "id": "quad", "position": [0, 0, 8],
        "components": [ { "type": "MeshCollider", "vertices": [[-1, -1, 0], [1, -1, 0], [1, 1, 0]], "triangles": [0, 1, 2] } ] },
      { "id": "player", "position": [0, 1.2, -3],
        "components": [ { "type": "CharacterCapsule", "height": 1.8, "radius": 0.4, "stepOffset": 0.2,
                          "slopeLimit": 50, "skinWidth": 0.05 } ] },
      { "id": "crate", "position": [3, 3, 3],
        "components": [ { "type": "BoxCollider" },
                        { "type": "Rigidbody", "mass": 2, "useGravity": false, "isKinematic": true, "drag": 0.5,
                          "angularDrag": 0.1, "freezeRotation": true, "velocity": [0, 0, 0] } ] }
    )");
    EXPECT_EQ(Find<BoxCollider>("floor")->Size(), glm::vec3(20, 1, 20));
    auto* zone = Find<BoxCollider>("zone");
    EXPECT_TRUE(zone->IsTrigger());
    EXPECT_EQ(zone->Center(), glm::vec3(0, 1, 0));
    EXPECT_FALSE(Find<SphereCollider>("ball")->Enabled());
    EXPECT_EQ(Find<CapsuleCollider>("pill")->Height(), 1.5f);
    auto* player = Find<CharacterCapsule>("player");
    EXPECT_EQ(player->Height(), 1.8f);
    EXPECT_EQ(player->Radius(), 0.4f);
    EXPECT_EQ(player->stepOffset, 0.2f);
    EXPECT_EQ(player->slopeLimit, 50.0f);
    EXPECT_EQ(player->skinWidth, 0.05f);
    auto* crate = Find<Rigidbody>("crate");
    EXPECT_EQ(crate->Mass(), 2.0f);
    EXPECT_TRUE(crate->IsKinematic());
    EXPECT_FALSE(crate->UseGravity());
    EXPECT_TRUE(crate->FreezeRotation());

    // And they act on what they read.
    auto down = Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerBit(2));
    // The mask matters: the pill has no position and stands at the origin, so without it the ray
    // would meet the pill at y 0.75 before the floor.
    ASSERT_TRUE(down);
    EXPECT_EQ(down->object->Name(), "floor");
    // An enabled ball would be met at 3.75, its top being at y 1.25. The floor is 5 away, beyond
    // the limit of 4.5, so it cannot be mistaken for the ball.
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 4.5f)) << "the ball is disabled";
    // This ray starts at y -0.5, inside the floor box, which it ignores as the volume it starts
    // in, and goes on to the triangle at z 8.
    auto mesh = Physics::Raycast({0.5f, -0.5f, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->object->Name(), "quad");
    // The feet start at 1.2 - 0.9 = 0.3, so a move of 1 down is cut short by the floor and reports
    // contact below. The feet then rest at 0.05, the skin width read from the scene.
    EXPECT_EQ(player->Move({0, -1, 0}), CollisionFlags::Below);
    EXPECT_NEAR(player->WorldCenter().y - 0.9f, 0.05f, 0.01f) << "stands its own skin above the floor";
}

TEST_F(PhysicsSceneData, ScriptsReachTheCapsuleAndBodyByName) {
    Load(R"({ "id": "crate", "components": [ { "type": "SphereCollider" }, { "type": "Rigidbody", "useGravity": false } ] })");
    auto* body = Find<Rigidbody>("crate");
    const TypeInfo* type = TypeRegistry::Find("Rigidbody");
    ASSERT_TRUE(type);
    ReadContext ctx;
    std::string error;
    Json force = Json::array({0, 0, 3});
    ASSERT_TRUE(TypeRegistry::Call(body, *type, "AddForce", &force, ctx, error)) << error;
    // The force takes effect only in a step, so the velocity is read after one: 3 * 0.02 = 0.06
    // along z.
    StepPhysics(1);
    Json velocity;
    ASSERT_TRUE(TypeRegistry::GetField(body, *type, "velocity", velocity, error)) << error;
    EXPECT_NEAR(velocity[2].get<float>(), 3 * 0.02f, 1e-5);
}

} // namespace
} // namespace locura::test
