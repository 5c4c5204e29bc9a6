/*
 * Tests two scripts that move objects: a magnet that pulls tagged rigid bodies, and a prop that
 * turns while players are inside its trigger. Scenes are written as JSON and loaded by the
 * fixture, then advanced one physics step at a time so that velocities and angles can be compared
 * with exact products of a rate and the step length. The bodies have no gravity or drag, which
 * leaves the magnet's pull as the thing that changes their speed.
 */
#include "game/MisScripts/Demonios/MagneticForce.h"
#include "game/MisScripts/Demonios/RotatingObject.h"

#include "engine/physics/Rigidbody.h"
#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

#include <cmath>

namespace locura::test {
namespace {

// A weightless body (no gravity, no drag) of one collider, tagged as the magnet wants unless
// `tag` says otherwise.
std::string Body(const std::string& id, float x, const std::string& tag = "AffectedByMagneticForce",
                 const std::string& extra = "") {
    // The `extra` text lands inside the Rigidbody object right after its last field, so it must
    // begin with a comma, as in `, "isKinematic": true`.
    return R"({ "id": ")" + id + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + R"(, 30, 0],
        "components": [ { "type": "BoxCollider", "size": [0.2, 0.2, 0.2] },
                        { "type": "Rigidbody", "useGravity": false, "drag": 0, "angularDrag": 0 )" + extra + " } ] }";
}

class MovingProps : public PuzzleFixture {
protected:
    glm::vec3 Velocity(const std::string& id) { return Get<Rigidbody>(id)->Velocity(); }
    // Makes the frame exactly one physics step long, so one call means one step.
    void Step() { StepFrames(1, Time::kPhysicsStep); }
};

TEST_F(MovingProps, EachActivationPullsTaggedBodiesByForceOverDistanceForOneStep) {
    Load(R"({ "id": "magnet", "position": [0, 30, 0], "components": [ { "type": "MagneticForce" } ] }, )" +
         Body("far", 5) + ", " + Body("near", -0.5f) + ", " + Body("untagged", 3, "Untagged") + ", " +
         Body("kinematic", 2, "AffectedByMagneticForce", R"(, "isKinematic": true)") + ", " + Body("outside", 11) + ", " +
         R"({ "id": "twin", "tag": "AffectedByMagneticForce", "position": [0, 30, 4], "components": [
                { "type": "BoxCollider", "size": [0.2, 0.2, 0.2] }, { "type": "Rigidbody", "useGravity": false, "drag": 0 } ] },
            { "id": "twinPart", "tag": "AffectedByMagneticForce", "parent": "twin", "position": [0, 0, 0.3],
              "components": [ { "type": "BoxCollider", "size": [0.2, 0.2, 0.2] } ] })");
    Step();
    Get<MagneticForce>("magnet")->ActivateMagneticForce();
    EXPECT_EQ(log.Count(" el metodo de fuerza magnetica ha sido activado correctamente"), 4)
        << "far, near, and the twin once per collider";
    Step();
    // The body sits at +5 and is drawn towards the origin, hence the minus: 10 / 5 = 2, times 0.02
    // s gives -0.04.
    EXPECT_NEAR(Velocity("far").x, -2 * Time::kPhysicsStep, 1e-4) << "10 / 5 units";
    EXPECT_NEAR(Velocity("near").x, 10 * Time::kPhysicsStep, 1e-4) << "full strength within one unit";
    // The part has no Rigidbody of its own, so its collider counts for the parent body. Both pulls
    // use the 4 units to that body: 2 * 2.5 * 0.02 = 0.1. Measuring the second one to the part at
    // 4.3 units would give about 0.0965 and miss the tolerance.
    EXPECT_NEAR(Velocity("twin").z, -2 * (10 / 4.0f) * Time::kPhysicsStep, 1e-3) << "pulled twice";
    EXPECT_EQ(Velocity("untagged"), glm::vec3(0));
    EXPECT_EQ(Velocity("kinematic"), glm::vec3(0));
    EXPECT_EQ(Velocity("outside"), glm::vec3(0));
    const glm::vec3 after = Velocity("far");
    Step();
    EXPECT_NEAR(glm::length(Velocity("far") - after), 0, 1e-5) << "one activation, one step of pull";
}

TEST_F(MovingProps, AMagnetWithNothingInRangeSaysNothing) {
    Load(R"({ "id": "magnet", "components": [ { "type": "MagneticForce", "magnetRadius": 1 } ] }, )" + Body("far", 5));
    Step();
    Get<MagneticForce>("magnet")->ActivateMagneticForce();
    EXPECT_EQ(log.Count("fuerza magnetica"), 0);
}

TEST_F(MovingProps, APropSpinsAboutItsForwardAxisWhilePlayersStandInItsVolume) {
    Load(R"({ "id": "prop", "position": [0, 1, 0], "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 2 },
                { "type": "RotatingObject" } ] },
            { "id": "second", "tag": "Player", "position": [0, 1, 40], "components": [ { "type": "BoxCollider" } ] })");
    Step();
    auto* prop = Get<RotatingObject>("prop");
    Transform& t = Object("prop")->GetTransform();
    // Reads the roll as the angle of the rotated X axis in the XY plane. atan2 jumps at 180
    // degrees, so differences hold only while the total turn stays small, as it does over these
    // few steps.
    const auto roll = [&] { return glm::degrees(std::atan2((t.Rotation() * glm::vec3(1, 0, 0)).y, (t.Rotation() * glm::vec3(1, 0, 0)).x)); };
    MovePlayer({0, 0, 0});
    Step();
    ASSERT_TRUE(prop->isRotating);
    float before = roll();
    Step();
    EXPECT_NEAR(roll() - before, 60 * Time::kPhysicsStep, 1e-3) << "1.2 degrees a frame at 0.02 s";
    EXPECT_NEAR(glm::length(t.Forward() - glm::vec3(0, 0, 1)), 0, 1e-5) << "about its own forward axis";

    // The second player joins while the first stays. Two steps pass before the reading, so that
    // the measured step has both routines running throughout.
    Object("second")->GetTransform().SetPosition({0, 1, 0.5f});
    Step();
    Step();
    before = roll();
    Step();
    EXPECT_NEAR(roll() - before, 2 * 60 * Time::kPhysicsStep, 1e-3) << "two routines, twice the speed";
    EXPECT_EQ(prop->RunningRoutineCount(), 2);

    Object("second")->GetTransform().SetPosition({0, 1, 40});
    Step();
    Step();
    // The first player still stands in the volume here: the flag does not count who is left, so
    // any exit clears it.
    EXPECT_FALSE(prop->isRotating) << "one leaving stops both";
    EXPECT_EQ(prop->RunningRoutineCount(), 0);
    before = roll();
    Step();
    EXPECT_FLOAT_EQ(roll(), before) << "it keeps the orientation it reached";
}

} // namespace
} // namespace locura::test
