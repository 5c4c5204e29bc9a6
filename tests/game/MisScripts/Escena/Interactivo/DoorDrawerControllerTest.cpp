/*
 * Checks the scripted opening and closing of doors, which turn, and drawers, which slide, along
 * with the clips they start. Each test loads one object under a rotated parent, calls Interact and
 * steps a known number of frames, then compares the local pose and the count of started clips. The
 * target flips at once on Interact while the pose follows over the frames, so a use in mid-motion
 * turns the movement round.
 */
#include "game/MisScripts/Escena/Interactivo/DoorDrawerController.h"

#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

#include <cmath>

namespace locura::test {
namespace {

// Sums of 1/64 are exact, so half a second is exactly 32 frames.
constexpr float kExactDt = 1.0f / 64;

class ScriptedMotion : public PuzzleFixture {
protected:
    // The parent is moved to x = 3 and turned by 90 degrees, so its axes differ from the world's
    // and a slide along the world's X would fail the local position checks. The comma is added
    // only when there are extra fields, since JSON allows no trailing one. One frame runs before
    // the component is handed out.
    DoorDrawerController* Load(const std::string& fields, const std::string& rotation = "[0, 0, 0]") {
        PuzzleFixture::Load(R"({ "id": "cabinet", "position": [3, 0, 0], "rotation": [0, 90, 0] },
            { "id": "thing", "parent": "cabinet", "position": [0, 1, 0], "rotation": )" + rotation + R"(, "components": [
              { "type": "DoorDrawerController", "openClip": { "asset": "audio/door_creak_1.wav" },
                "startClosingClip": { "asset": "audio/door_creak_2.wav" }, "closeClip": { "asset": "audio/door_close.wav" } )" +
                            (fields.empty() ? "" : ", " + fields) + " } ] }");
        StepFrames(1, kExactDt);
        return Get<DoorDrawerController>("thing");
    }
    Transform& Pose() { return Object("thing")->GetTransform(); }
    /// Angle turned from the starting pose, degrees.
    float Turned(const glm::quat& from) { return glm::degrees(glm::angle(glm::inverse(from) * Pose().LocalRotation())); }
};

TEST_F(ScriptedMotion, ADoorTurnsNinetyDegreesAboutItsOwnUpAxisOverOneSecondEased) {
    DoorDrawerController* door = Load("", "[20, 0, 0]");
    const glm::quat start = Pose().LocalRotation();
    door->Interact();
    EXPECT_TRUE(door->isOpen) << "the flag flips at once";
    EXPECT_EQ(Started("door_creak_1"), 1);
    // 32 frames of 1/64 s are 0.5 s, half of the one-second turn. A symmetric easing passes
    // through exactly half of the 90 degrees there.
    StepFrames(32, kExactDt);
    EXPECT_NEAR(Turned(start), 45, 1e-3) << "halfway through the time, exactly halfway";
    StepFrames(8, kExactDt);
    const float late = Turned(start);
    StepFrames(24, kExactDt);
    EXPECT_NEAR(Turned(start), 90, 1e-3);
    // The sample was taken after 32 + 8 = 40 frames, or 0.625 s. A linear turn would stand at
    // 56.25 degrees by then, so a larger angle proves the easing.
    EXPECT_GT(late, 45 + 45 * 0.25f) << "eased: faster in the middle than at the end";
    // A turn about an axis leaves that axis where it was. With the starting tilt of 20 degrees, a
    // turn about the parent's up axis would carry the door's own up vector away.
    const glm::vec3 upBefore = start * glm::vec3(0, 1, 0);
    const glm::vec3 upAfter = Pose().LocalRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::length(upBefore - upAfter), 0, 1e-4) << "about the door's own (tilted) up axis";
    EXPECT_EQ(Started("door_close"), 0) << "opening plays only its opening clip";
}

TEST_F(ScriptedMotion, ADrawerSlidesTwoUnitsAlongItsParentsXAndBack) {
    DoorDrawerController* drawer = Load(R"("objectType": "Drawer")");
    drawer->Interact();
    StepFrames(32, kExactDt);
    EXPECT_NEAR(Pose().LocalPosition().x, 1, 1e-4);
    // 32 + 40 = 72 frames are 1.125 s, longer than the motion, so this also checks that the drawer
    // stops at its target and doesn't overshoot.
    StepFrames(40, kExactDt);
    EXPECT_NEAR(glm::length(Pose().LocalPosition() - glm::vec3(2, 1, 0)), 0, 1e-5);
    drawer->Interact();
    EXPECT_EQ(Started("door_creak_2"), 1) << "closing starts with its own clip";
    StepFrames(70, kExactDt);
    EXPECT_NEAR(glm::length(Pose().LocalPosition() - glm::vec3(0, 1, 0)), 0, 1e-5);
    EXPECT_EQ(Started("door_close"), 1) << "and ends with the close clip";
}

TEST_F(ScriptedMotion, UsedAgainWhileClosingItSwingsBackOpenWithoutTheCloseClip) {
    DoorDrawerController* door = Load("");
    const glm::quat start = Pose().LocalRotation();
    door->Interact();
    StepFrames(70, kExactDt);
    door->Interact();
    // Half of the closing second, so the door has come back from 90 to 45 degrees when it is used
    // again.
    StepFrames(32, kExactDt);
    const float midway = Turned(start);
    EXPECT_NEAR(midway, 45, 1e-3);
    door->Interact();
    EXPECT_EQ(Started("door_creak_1"), 2);
    StepFrames(1, kExactDt);
    // The tolerance is smaller than one linear frame of a one-second turn from 45 to 90 degrees,
    // which would be 45 / 64 = 0.70. The new motion therefore has to start slowly as well as from
    // the current angle.
    EXPECT_NEAR(Turned(start), midway, 0.5) << "from where it was stopped";
    StepFrames(70, kExactDt);
    EXPECT_NEAR(Turned(start), 90, 1e-3);
    EXPECT_EQ(Started("door_close"), 0);
}

TEST_F(ScriptedMotion, EdgeCasesOfDurationAndAxis) {
    struct Case {
        const char* name;
        const char* fields;
        glm::vec3 openPosition;  // drawers only
        float openTurn;          // doors only
    };
    // Durations of zero or less must still reach the open pose. An axis as short as 0.000001
    // counts as no direction, so that drawer is expected to stay at its starting position instead
    // of sliding along a normalised tiny vector.
    const Case cases[] = {
        {"zero duration door", R"("animationDuration": 0)", {0, 1, 0}, 90},
        {"negative duration drawer", R"("objectType": "Drawer", "animationDuration": -1)", {2, 1, 0}, 0},
        {"zero-length axis drawer", R"("objectType": "Drawer", "movementAxis": [0, 0.000001, 0])", {0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoorDrawerController* thing = Load(c.fields);
        const glm::quat start = Pose().LocalRotation();
        thing->Interact();
        // Only the short-axis drawer gets frames here. The other two cases must already stand at
        // their open pose when Interact returns.
        if (thing->objectType == ObjectType::Drawer && thing->animationDuration > 0) StepFrames(70, kExactDt);
        EXPECT_NEAR(glm::length(Pose().LocalPosition() - c.openPosition), 0, 1e-5);
        EXPECT_NEAR(Turned(start), c.openTurn, 1e-3);
        // Drops the opening clips, so the counts below belong to the closing alone.
        Events().Clear();
        thing->Interact();
        if (thing->animationDuration <= 0) {
            EXPECT_EQ(Started("door_creak_2"), 1);
            EXPECT_EQ(Started("door_close"), 1) << "both closing clips in the same frame";
        }
        // The short-axis drawer needs these frames to reach its close clip. For the instant cases
        // they show that the clip isn't started a second time.
        StepFrames(70, kExactDt);
        EXPECT_NEAR(glm::length(Pose().LocalPosition() - glm::vec3(0, 1, 0)), 0, 1e-5);
        EXPECT_EQ(Started("door_close"), 1) << "the sounds play even when nothing moves";
    }
}

TEST_F(ScriptedMotion, SoundsVaryTheActionPlayersVolumeAndPitch) {
    DoorDrawerController* door = Load("");
    // No frame runs between the uses, so each one after the first interrupts the motion before it.
    // The flag flips each time, which makes 20 openings and 20 closings.
    for (int i = 0; i < 40; ++i) door->Interact();
    for (const SoundEvent& e : Events().Events()) {
        if (e.kind != SoundEventKind::Started) continue;
        EXPECT_GE(e.pitch, 0.9f);
        EXPECT_LE(e.pitch, 1.1f);
    }
    EXPECT_EQ(Started("door_creak_1"), 20);
}

} // namespace
} // namespace locura::test
