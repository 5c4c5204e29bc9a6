/*
 * Checks the base class for items: its activation can be called by name and reaches an override,
 * and its delayed removal takes the whole object on game time. Objects are built directly in a
 * bare test world, and weak references show when they are gone.
 */
#include "game/MisScripts/Player/Items.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TestWorld.h"

namespace locura::test {
namespace {

// Counts activations and passes Vanish on to DestroyObject, so the tests can trigger the removal
// directly.
struct Scare : Items {
    int activations = 0;
    void ActivateObject() override { ++activations; }
    void Vanish(float seconds) { DestroyObject(seconds); }
};

class ItemsBase : public TestWorld {};

TEST_F(ItemsBase, ActivateObjectByNameReachesTheOverride) {
    Scare* scare = Make("Scare")->AddComponent<Scare>();
    const TypeInfo* items = TypeRegistry::Find("Items");
    ASSERT_NE(items, nullptr);
    ReadContext ctx;
    std::string err;
    // The call goes through the type info of Items, not of Scare, so only virtual dispatch can
    // reach the counter.
    ASSERT_TRUE(TypeRegistry::Call(static_cast<Component*>(scare), *items, "ActivateObject", nullptr, ctx, err)) << err;
    EXPECT_EQ(scare->activations, 1);

    // The base version must also be callable by name, though it has no visible effect.
    Items* plain = Make("Plain")->AddComponent<Items>();
    EXPECT_TRUE(TypeRegistry::Call(static_cast<Component*>(plain), *items, "ActivateObject", nullptr, ctx, err)) << err;
}

TEST_F(ItemsBase, DestroyObjectWithoutDelayRemovesTheObjectAtTheEndOfTheFrame) {
    Scare* scare = Make("Scare")->AddComponent<Scare>();
    SceneObject* child = Make("Part");
    child->SetParent(&scare->Object());
    // These references turn false once their object is destroyed, which a raw pointer could not
    // show.
    Ref<SceneObject> object(&scare->Object());
    Ref<SceneObject> part(child);
    scare->Vanish(0);
    EXPECT_TRUE(object) << "still there within the frame";
    StepFrames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(part) << "the whole object goes";
}

TEST_F(ItemsBase, DestroyObjectWaitsOnGameTime) {
    Scare* scare = Make("Scare")->AddComponent<Scare>();
    Ref<SceneObject> object(&scare->Object());
    scare->Vanish(1.5f);
    // 1.4 s pass, the stopped second adds nothing, and 0.2 s more make 1.6 s, past the 1.5 s
    // delay.
    StepSeconds(1.4);
    EXPECT_TRUE(object);
    Time::SetTimeScale(0);
    StepSeconds(1);
    EXPECT_TRUE(object) << "the clock stands still";
    Time::SetTimeScale(1);
    StepSeconds(0.2);
    EXPECT_FALSE(object);
}

} // namespace
} // namespace locura::test
