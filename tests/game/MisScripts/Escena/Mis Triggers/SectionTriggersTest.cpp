/*
 * Walks a player through trigger volumes and checks which scene objects are switched on or off as
 * a result. Each test loads a small JSON scene, steps a frame so its components start, moves the
 * player and steps again before reading the active flags. The passage cases are table-driven and
 * shared by two component types; the others cover stairs, ordered activation lists and a random
 * pick made at start. Several tests change an object by hand afterwards, which tells a component
 * that enforces its choice from one that acts only on entry or exit.
 */
#include "game/MisScripts/Escena/Mis Triggers/ActivateRandomObjectOnStart.h"
#include "game/MisScripts/Escena/Mis Triggers/BloqueCambia.h"
#include "game/MisScripts/Escena/Mis Triggers/ObjectController.h"
#include "game/MisScripts/Escena/Mis Triggers/SceneBlockManager.h"
#include "game/MisScripts/Escena/Mis Triggers/StairLevelManager.h"

#include "engine/physics/BoxCollider.h"
#include "game/MisScripts/Demonios/RotatingObject.h"
#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

#include <set>

namespace locura::test {
namespace {

// Two sections, a passage volume 2 units deep at the origin between them, and a spinning prop
// inside section A.
std::string Passage(const std::string& type, const std::string& fields = "") {
    // Section A starts hidden and B shown, so a test can tell the untouched state from the first
    // switch. The text in fields is spliced into the component after blockB, and the comma is
    // added only when there is something to splice; an empty string still gives valid JSON.
    return R"({ "id": "blockA", "active": false }, { "id": "blockB" },
        { "id": "spinner", "parent": "blockA", "position": [0, 1, 50], "components": [
            { "type": "SphereCollider", "isTrigger": true, "radius": 1 }, { "type": "RotatingObject" } ] },
        { "id": "passage", "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [4, 4, 2] },
            { "type": ")" + type + R"(", "blockA": { "ref": "blockA" }, "blockB": { "ref": "blockB" } )" +
           (fields.empty() ? "" : ", " + fields) + " } ] }";
}

class Sections : public PuzzleFixture {
protected:
    bool A() { return Object("blockA")->ActiveSelf(); }
    bool B() { return Object("blockB")->ActiveSelf(); }
    // The frames after the move let the enter or exit reach the trigger's component before the
    // test reads any state.
    void Stand(float x, float z) {
        MovePlayer({x, 0, z});
        StepFrames(3);
    }
};

TEST_F(Sections, APassageShowsTheSectionAheadAtEntryAndTheOneOnTheSideLeftAtExit) {
    struct Walk {
        const char* name;
        const char* type;
        // Extra JSON members for the component, without a leading comma.
        const char* fields;
        // Player positions (x, z): outside, inside at entry, then where he leaves to.
        float fromX, fromZ, inX, inZ, toX, toZ;
        // Only A's state is listed, because exactly one section is expected to be shown: B is
        // checked as the opposite.
        bool aAtEntry, aAtExit;
    };
    // Positive coordinates are A's side. In the first row the player enters at z = 0.5, so B, the
    // section ahead, is shown; he leaves at z = -5, on B's side, and B stays. The second row
    // enters the same way but leaves at z = 5, so A comes back. In the checkAxisX rows z keeps a
    // sign that would give a different result at entry or exit, which proves that x alone decides.
    const Walk walks[] = {
        {"through from A's side to B's", "SceneBlockManager", "", 0, 5, 0, 0.5f, 0, -5, false, false},
        {"into the passage from A's side and back out", "SceneBlockManager", "", 0, 5, 0, 0.5f, 0, 5, false, true},
        {"from B's side to A's", "SceneBlockManager", "", 0, -5, 0, -0.5f, 0, 5, true, true},
        {"entry exactly level with the passage counts as B's side", "SceneBlockManager", "", 0, -5, 0, 0, 0, -5, true, false},
        {"along x, z ignored", "BloqueCambia", R"("checkAxisX": true)", 5, 0.5f, 1.5f, 0.5f, -5, 0.5f, false, false},
        {"along x, back out on A's side", "BloqueCambia", R"("checkAxisX": true)", 5, -0.5f, 1.5f, -0.5f, 5, -0.5f, false, true},
        {"along z when checkAxisX is off", "BloqueCambia", "", 0, 5, 1.5f, 0.5f, 0, -5, false, false},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        // Every walk gets a freshly loaded scene, since the previous one leaves its sections
        // switched.
        Load(Passage(w.type, w.fields));
        StepFrames(1);
        Stand(w.fromX, w.fromZ);
        EXPECT_FALSE(A());
        EXPECT_TRUE(B()) << "untouched until the first entry";
        Stand(w.inX, w.inZ);
        EXPECT_EQ(A(), w.aAtEntry);
        EXPECT_EQ(B(), !w.aAtEntry);
        Stand(w.toX, w.toZ);
        EXPECT_EQ(A(), w.aAtExit);
        EXPECT_EQ(B(), !w.aAtExit);
        // Switches on the section that should be hidden, behind the component's back; one frame
        // later it must be hidden again.
        Object(w.aAtExit ? "blockB" : "blockA")->Activate();
        StepFrames(1);
        EXPECT_EQ(A(), w.aAtExit) << "the choice is enforced every frame";
    }
}

TEST_F(Sections, HidingASectionStopsTheRoutinesInIt) {
    Load(Passage("SceneBlockManager"));
    StepFrames(1);
    Stand(0, -5);
    // Entering from B's side shows A, and with it the spinner, which could not run its routine
    // while its parent was inactive.
    Stand(0, -0.5f);  // A is shown
    ASSERT_TRUE(A());
    // z = 50 is also on A's side, so leaving the passage for it keeps A shown.
    Stand(0, 50);     // beside the spinner, inside section A
    auto* spinner = Get<RotatingObject>("spinner");
    EXPECT_TRUE(spinner->isRotating);
    EXPECT_EQ(spinner->RunningRoutineCount(), 1);
    // The count is read with no frame in between, so the routines must end within Deactivate
    // itself and not at the next update. The spinner is stopped through its parent, not directly.
    Object("blockA")->Deactivate();
    EXPECT_EQ(spinner->RunningRoutineCount(), 0);
}

TEST_F(Sections, StairsShowTheFloorThePlayerHeadsFor) {
    Load(R"({ "id": "upper" }, { "id": "lower" },
        { "id": "stairs", "position": [0, 2, 0], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3] },
            { "type": "StairLevelManager", "levelA": { "ref": "upper" }, "levelB": { "ref": "lower" } } ] })");
    StepFrames(1);
    auto* stairs = Get<StairLevelManager>("stairs");
    // The trigger is centred at y = 2 and reaches from 0.5 to 3.5, so 2.3 is inside it and above
    // its height. Coming from above means heading down: level 1, the lower floor.
    MovePlayer({0, 2.3f, 0});  // entering from above: feet above the trigger's height
    StepFrames(3);
    EXPECT_EQ(stairs->currentLevel, 1);
    EXPECT_FALSE(Object("upper")->ActiveSelf());
    EXPECT_TRUE(Object("lower")->ActiveSelf());
    // z = 5 is outside the 3-unit volume, and 2.5 is still above 2, so the exit picks level 0, the
    // upper floor, although the entry had picked the lower one.
    MovePlayer({0, 2.5f, 5});  // leaves above
    StepFrames(3);
    EXPECT_EQ(stairs->currentLevel, 0);
    EXPECT_TRUE(Object("upper")->ActiveSelf());
    EXPECT_FALSE(Object("lower")->ActiveSelf());
    // Unlike the passages, a floor switched on by hand must stay on until the player crosses the
    // trigger again.
    Object("lower")->Activate();
    StepFrames(2);
    EXPECT_TRUE(Object("lower")->ActiveSelf()) << "stairs do not enforce their floors";
}

TEST_F(Sections, AnObjectControllerSwitchesItsListsInOrderOnEveryEntry) {
    // The object "both" stands in both lists, so its final state shows which list is applied last.
    // The gate and bars start with opposite collider states, so both switches are visible.
    Load(R"({ "id": "shown", "active": false }, { "id": "both" }, { "id": "hidden" },
        { "id": "gate", "position": [0, 0, 40], "components": [ { "type": "BoxCollider" } ] },
        { "id": "bars", "position": [3, 0, 40], "components": [ { "type": "BoxCollider", "enabled": false } ] },
        { "id": "controller", "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3] },
            { "type": "ObjectController", "objectsToActivate": [ { "ref": "shown" }, { "ref": "both" } ],
              "objectsToDeactivate": [ { "ref": "both" }, { "ref": "hidden" } ],
              "collidersToEnable": [ { "ref": "bars", "component": "BoxCollider" } ],
              "collidersToDisable": [ { "ref": "gate", "component": "BoxCollider" } ] } ] })");
    StepFrames(1);
    Stand(0, 0);
    EXPECT_TRUE(Object("shown")->ActiveSelf());
    EXPECT_FALSE(Object("both")->ActiveSelf()) << "deactivation comes second";
    EXPECT_FALSE(Object("hidden")->ActiveSelf());
    EXPECT_TRUE(Get<BoxCollider>("bars")->Enabled());
    EXPECT_FALSE(Get<BoxCollider>("gate")->Enabled());
    // Undoes one effect by hand: if the exit acted too, the object would be hidden again at once,
    // and if only the first entry counted, it would stay shown after the second.
    Object("hidden")->Activate();
    Stand(0, -10);
    EXPECT_TRUE(Object("hidden")->ActiveSelf()) << "nothing on exit";
    Stand(0, 0);
    EXPECT_FALSE(Object("hidden")->ActiveSelf()) << "again on the next entry";
}

TEST_F(Sections, ARandomObjectIsShownOnTheFirstFrame) {
    std::set<std::string> chosen;
    for (int seed = 1; seed <= 12; ++seed) {
        // Seeded before loading, so the pick that the component makes at start depends only on
        // this seed and the test gives the same result on every run.
        Random::Seed(static_cast<uint32_t>(seed));
        // The object "none" has no list to draw from; starting it must neither fail nor show
        // anything, or the count below would not be 1.
        Load(R"({ "id": "o1", "active": false }, { "id": "o2", "active": false }, { "id": "o3", "active": false },
            { "id": "none", "components": [ { "type": "ActivateRandomObjectOnStart" } ] },
            { "id": "picker", "components": [ { "type": "ActivateRandomObjectOnStart",
                "objectsToActivate": [ { "ref": "o1" }, { "ref": "o2" }, { "ref": "o3" } ] } ] })");
        StepFrames(1);
        int shown = 0;
        for (const char* id : {"o1", "o2", "o3"}) {
            if (!Object(id)->ActiveSelf()) continue;
            ++shown;
            chosen.insert(id);
        }
        EXPECT_EQ(shown, 1);
    }
    EXPECT_EQ(chosen.size(), 3u) << "every member can be drawn";
}

} // namespace
} // namespace locura::test
