/*
 * Checks that LookAt points an object's forward axis at a world position while its up axis stays
 * as near the wanted up as a right angle allows. A table covers plain directions from unparented
 * objects, and a second test covers a turned parent and the two directions that give no clear
 * answer.
 */
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

namespace locura::test {
namespace {

using TransformLookAt = TestWorld;

struct LookCase {
    const char* name;
    glm::vec3 from, at, up;
    glm::vec3 forward, wantedUp;
};

// For "up and ahead", forward is (0, 1, 1) normalised. Taking its share out of (0, 1, 0) leaves
// (0, 0.5, -0.5), which normalises to the expected up.
TEST_F(TransformLookAt, TurnsTheForwardAxisOntoThePointWithUpAsCloseAsItCanBe) {
    const LookCase cases[] = {
        {"ahead along +Z", {0, 0, 0}, {0, 0, 5}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {"to the right", {1, 2, 3}, {4, 2, 3}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"behind", {0, 0, 0}, {0, 0, -2}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {"up and ahead", {0, 0, 0}, {0, 1, 1}, {0, 1, 0}, glm::normalize(glm::vec3(0, 1, 1)),
         glm::normalize(glm::vec3(0, 1, -1))},
        {"another up", {0, 0, 0}, {0, 0, 5}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = Make(c.name)->GetTransform();
        t.SetPosition(c.from);
        t.LookAt(c.at, c.up);
        EXPECT_LT(glm::distance(t.Forward(), c.forward), 1e-4f);
        EXPECT_LT(glm::distance(t.Up(), c.wantedUp), 1e-4f);
        EXPECT_NEAR(glm::dot(t.Right(), t.Forward()), 0, 1e-4f);
    }
}

TEST_F(TransformLookAt, UnderAParentAtItsOwnPositionAndStraightUp) {
    SceneObject* parent = Make("parent");
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetPosition({2, 0, 0});
    SceneObject* child = Make("child");
    child->SetParent(parent, false);
    Transform& t = child->GetTransform();
    Transform& target = Make("target")->GetTransform();
    target.SetPosition({2, 0, 7});
    t.LookAt(target);
    EXPECT_LT(glm::distance(t.Forward(), glm::vec3(0, 0, 1)), 1e-4f) << "world space, whatever the parent";

    const glm::quat before = t.Rotation();
    // A zero-length direction has no heading, so the rotation must stay exactly as it was.
    t.LookAt(t.Position());
    EXPECT_EQ(t.Rotation(), before) << "its own position: no turn";

    // Forward is now parallel to up, so up must come from the old heading: facing +Z and tipping
    // back leaves it at -Z.
    t.LookAt(t.Position() + glm::vec3(0, 3, 0));
    EXPECT_LT(glm::distance(t.Forward(), glm::vec3(0, 1, 0)), 1e-4f);
    EXPECT_LT(glm::distance(t.Up(), glm::vec3(0, 0, -1)), 1e-4f) << "tipped back from its heading";
}

} // namespace
} // namespace locura::test
