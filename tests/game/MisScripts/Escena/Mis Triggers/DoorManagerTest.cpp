/*
 * Builds a room from scene text, walks the player into a DoorManager volume and checks what
 * happens to three doors, their key requirement and the listed collider. With openDoors on, an
 * entry toggles the doors; with it off, it closes them and makes them need their key. Each test
 * loads its scene and steps a frame before touching a door.
 */
#include "game/MisScripts/Escena/Mis Triggers/DoorManager.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "game/MisScripts/Escena/Interactivo/Puertas.h"
#include "game/MisScripts/Escena/Managers/LlaveInventario.h"
#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

namespace locura::test {
namespace {

// Three doors of the game's prefab and a manager volume at z = 0 listing them.
std::string Scene(const std::string& managerFields) {
    std::string doors;
    // Places the doors at x = 4, 8 and 12, away from the player's path along x = 0, and gives them
    // the same doorPass.
    for (int i = 1; i <= 3; ++i) {
        const std::string id = "door" + std::to_string(i);
        doors += R"({ "id": ")" + id + R"(", "prefab": "prefabs/Puerta", "position": [)" + std::to_string(4 * i) +
                 R"(, 0, 10] },
                 { "id": ")" + id + R"(/hinge", "components": [ { "type": "Puertas", "doorPass": "p" } ] }, )";
    }
    // managerFields is pasted in after a comma, so it must hold at least one member and no
    // trailing comma.
    return doors + R"({ "id": "inventory", "components": [ { "type": "LlaveInventario" } ] },
        { "id": "wall", "position": [0, 0, 30], "components": [ { "type": "BoxCollider" } ] },
        { "id": "manager", "prefab": "prefabs/GestorPuertas", "position": [0, 1, 0],
          "components": [ { "type": "BoxCollider" }, { "type": "DoorManager",
            "doors": [ { "ref": "door1/hinge", "component": "Puertas" }, { "ref": "door2/hinge", "component": "Puertas" },
                       { "ref": "door3/hinge", "component": "Puertas" } ],
            "collidersToDisable": [ { "ref": "wall", "component": "BoxCollider" } ], )" + managerFields + " } ] }";
}

class DoorManagers : public PuzzleFixture {
protected:
    Puertas* Door(int i) { return Get<Puertas>("door" + std::to_string(i) + "/hinge"); }
    DoorManager* Manager() { return Get<DoorManager>("manager"); }
    void WalkIn() {
        MovePlayer({0, 0, 0});
        StepFrames(3);
    }
    // Leaving the volume is what lets a later WalkIn count as a new entry.
    void WalkOut() {
        MovePlayer({0, 0, -20});
        StepFrames(3);
    }
};

TEST_F(DoorManagers, TheFirstEntryTogglesTheDoorsOnceEvenAfterTheVolumeIsSwitchedBackOn) {
    Load(Scene(R"("openDoors": true, "disableColliders": true)"));
    StepFrames(1);
    Door(2)->OpenDoor();  // already open: the toggle closes it
    WalkIn();
    EXPECT_TRUE(Manager()->playerEntered);
    EXPECT_TRUE(Door(1)->IsOpen());
    EXPECT_FALSE(Door(2)->IsOpen());
    EXPECT_TRUE(Door(3)->IsOpen());
    EXPECT_FALSE(Get<BoxCollider>("wall")->Enabled());
    EXPECT_FALSE(Get<BoxCollider>("manager")->Enabled()) << "its own volume goes off";

    // A second firing would toggle again and show up as door 1 closed and door 2 open.
    Manager()->EnableTriggerCollider();
    WalkOut();
    WalkIn();
    EXPECT_TRUE(Door(1)->IsOpen()) << "fired once for the whole scene";
    EXPECT_FALSE(Door(2)->IsOpen());
}

TEST_F(DoorManagers, ClosingDoorsThenNeedTheirKeyAndADoorWithoutItReactsAsLocked) {
    Load(Scene(R"("openDoors": false)"));
    StepFrames(1);
    Door(1)->OpenDoor();
    Door(3)->isNeedKey = true;  // already locked, and its key is not held
    WalkIn();
    EXPECT_FALSE(Door(1)->IsOpen());
    EXPECT_TRUE(Get<Animator>("door1/hinge")->GetBool("Close"));
    EXPECT_FALSE(Door(2)->IsOpen()) << "a closed door is marked open first, so it closes";
    EXPECT_TRUE(Door(3)->IsOpen()) << "its check failed: it stays marked open";
    // A single sound means only door 3 refused. Doors 1 and 2 were closed before their key
    // requirement was set; in the other order they would have refused too.
    EXPECT_EQ(Started("door_locked"), 1);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Door(i)->IsNeedKey()) << i;
    EXPECT_TRUE(Get<BoxCollider>("wall")->Enabled()) << "disableColliders is off";

    Door(1)->Interact();
    EXPECT_FALSE(Door(1)->IsOpen());
    // This is the doorPass from the scene text, so the Interact that was refused above now opens
    // the door.
    LlaveInventario::Instance()->AddKey("p");
    Door(1)->Interact();
    EXPECT_TRUE(Door(1)->IsOpen());
}

// SoloAbre is called directly, without an entry. No key is in the inventory, so the doors can open
// only if the requirement is lifted before the toggle.
TEST_F(DoorManagers, SoloAbreLiftsEachKeyAndTogglesEachDoor) {
    Load(Scene(R"("openDoors": true)"));
    StepFrames(1);
    for (int i = 1; i <= 3; ++i) Door(i)->isNeedKey = true;
    Manager()->SoloAbre();
    EXPECT_EQ(log.Count("llamando a solo abre"), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(Door(i)->IsNeedKey()) << i;
        EXPECT_TRUE(Door(i)->IsOpen()) << i;
    }
}

} // namespace
} // namespace locura::test
