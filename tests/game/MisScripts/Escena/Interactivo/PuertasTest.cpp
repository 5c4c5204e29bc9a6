/*
 * Drives doors, keys, the key inventory and the keypad together in scenes built from text. A
 * door's Interact consults LlaveInventario and NumericKeypad through their Instance(), so tests
 * set those up first, then use the door and read its flags, its animator and the recorded sounds.
 * Keys reach doors only through the inventory: using a key stores its pass there, and a door
 * compares that with its doorPass. A loaded scene needs one frame before its components are used.
 */
#include "game/MisScripts/Escena/Interactivo/Puertas.h"

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "game/MisScripts/Escena/Interactivo/LLave.h"
#include "game/MisScripts/Escena/Interactivo/NumericKeypad.h"
#include "game/MisScripts/Escena/Managers/LlaveInventario.h"
#include "tests/game/MisScripts/Escena/Interactivo/PuzzleFixture.h"

#include <cmath>

namespace locura::test {
namespace {

constexpr const char* kSounds = R"(
    { "id": "sounds", "components": [ { "type": "AudioSceneManager", "sounds": [
        { "name": "llave", "clip": { "asset": "audio/key_pickup.wav" } } ] } ] })";
constexpr const char* kInventory = R"({ "id": "inventory", "components": [ { "type": "LlaveInventario" } ] })";
constexpr const char* kKeypad = R"({ "id": "keypad", "components": [ { "type": "NumericKeypad", "validCode": "1987" } ] })";

/// A door of the game's prefab (its animator and clips) with `fields` over its Puertas.
std::string Door(const std::string& id, const std::string& fields, const std::string& at = "[0, 0, 0]") {
    // Yields two scene objects: the prefab instance, and an entry with the id "<id>/hinge" that
    // addresses the prefab's child and sets fields on its Puertas. The leading comma is added only
    // when there are fields.
    return R"({ "id": ")" + id + R"(", "prefab": "prefabs/Puerta", "position": )" + at + R"( },
              { "id": ")" + id + R"(/hinge", "components": [ { "type": "Puertas" )" + (fields.empty() ? "" : ", " + fields) +
           " } ] }";
}
// Lists two BoxColliders, since a key has both a trigger volume that notices the player and a
// solid one for the interaction ray. The pass is pasted in as it is, so it must not hold quotes.
std::string Key(const std::string& id, const std::string& pass, const std::string& at) {
    return R"({ "id": ")" + id + R"(", "prefab": "prefabs/Llave", "position": )" + at + R"(,
              "components": [ { "type": "BoxCollider" }, { "type": "BoxCollider" }, { "type": "LLave", "keyPass": ")" +
           pass + R"(" } ] })";
}

class Doors : public PuzzleFixture {
protected:
    // The door script and its animator sit on the hinge child, not on the object that carries the
    // door's id.
    Puertas* DoorOf(const std::string& id) { return Get<Puertas>(id + "/hinge"); }
    Animator* AnimatorOf(const std::string& id) { return Get<Animator>(id + "/hinge"); }
    std::string StateOf(const std::string& id) { return AnimatorOf(id)->GetCurrentStateInfo(0).name; }
};

// The key check, then the password check, then the toggle; a failed check is the locked
// reaction ("CantOpen" and the lock clip) and changes nothing.
TEST_F(Doors, UseRunsTheKeyCheckThenThePasswordCheckThenToggles) {
    // One row per path through Interact. The last five columns are what must be seen after the
    // use: which animator flag is set, whether the door reacted as locked, and whether the
    // password is remembered.
    struct Case {
        const char* name;
        bool needKey, heldKey, needPass;
        const char* typed;  // the keypad's current entry
        bool startOpen;     // IsOpen written before the use
        bool opens, closes, locked, passwordEntered;
    };
    const Case cases[] = {
        {"plain closed door opens", false, false, false, "", false, true, false, false, false},
        {"plain open door closes", false, false, false, "", true, false, true, false, false},
        {"key door without the key", true, false, false, "", false, false, false, true, false},
        {"key door with the key", true, true, false, "", false, true, false, false, false},
        {"open key door cannot be closed without the key", true, false, false, "", true, false, false, true, false},
        {"key missing: the password is not looked at", true, false, true, "1987", false, false, false, true, false},
        {"password door, wrong entry", false, false, true, "12", false, false, false, true, false},
        {"password door, its pass typed and not accepted", false, false, true, "1987", false, true, false, false, true},
        {"both checks pass", true, true, true, "1987", false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloaded for each row so no key, password or animator state carries over. The same
        // "1987" serves as key pass and keypad code, so one doorPass covers both checks.
        Load(std::string(kInventory) + ", " + kKeypad + ", " +
             Door("door", std::string(R"("doorPass": "1987", "isNeedKey": )") + (c.needKey ? "true" : "false") +
                              R"(, "isNeededPass": )" + (c.needPass ? "true" : "false")));
        StepFrames(1);
        if (c.heldKey) LlaveInventario::Instance()->AddKey("1987");
        NumericKeypad::Instance()->currentCode = c.typed;
        Puertas* door = DoorOf("door");
        // Writes the flag without animating, so the Open and Close flags read below can come only
        // from the use itself.
        door->SetIsOpen(c.startOpen);
        // Drops earlier sound events, so the door_locked count belongs to this single use.
        Events().Clear();
        door->Interact();
        StepFrames(1);
        // Open afterwards if this use opened it, or if it was open and this use did not close it.
        // The open key door without its key gives false || (true && !false), so it stays open.
        const bool isOpenAfter = c.opens || (c.startOpen && !c.closes);
        EXPECT_EQ(door->IsOpen(), isOpenAfter);
        // Skipped for locked rows: a refused use leaves IsDoorOpen alone, and SetIsOpen above
        // wrote only the other flag, so the two need not agree.
        if (!c.locked) {
            EXPECT_EQ(door->IsDoorOpen(), isOpenAfter);
        }
        EXPECT_EQ(AnimatorOf("door")->GetBool("Open"), c.opens);
        EXPECT_EQ(AnimatorOf("door")->GetBool("Close"), c.closes);
        // The locked reaction has one state for a closed door and one for an open door, and either
        // counts.
        EXPECT_EQ(StateOf("door") == "LockedClosed" || StateOf("door") == "LockedOpen", c.locked) << StateOf("door");
        EXPECT_EQ(Started("door_locked"), c.locked ? 1 : 0);
        EXPECT_EQ(door->IsPasswordEntered(), c.passwordEntered);
    }
}

TEST_F(Doors, TheAnimationsSoundTheDoorAndThePasswordIsAskedOnlyOnce) {
    Load(std::string(kKeypad) + ", " + Door("door", R"("doorPass": "1987", "isNeededPass": true)"));
    StepFrames(1);
    NumericKeypad::Instance()->currentCode = "1987";
    Puertas* door = DoorOf("door");
    door->OpenClose();
    // The sounds come from events inside the clips, so the animation has to play through before
    // they can be counted.
    ASSERT_TRUE(StepUntil([&] { return StateOf("door") == "Opened"; }, 200));
    EXPECT_EQ(Started("door_open"), 1) << "the opening clip calls OpenSound";
    EXPECT_EQ(Started("door_close"), 0);
    // Compares the angle with -95 degrees whichever way it is reported: -95 + 95 is 0, and 265 +
    // 95 is 360, whose remainder is also 0.
    EXPECT_NEAR(std::remainder(AnimatorOf("door")->GetTransform().LocalEulerAngles().y + 95.0f, 360.0f), 0, 0.5);

    // With the entry emptied, a new password check would fail, so the close and the reopening
    // below pass only because the door remembers the first success.
    NumericKeypad::Instance()->currentCode = "";
    door->OpenClose();
    ASSERT_TRUE(StepUntil([&] { return StateOf("door") == "Closed"; }, 200));
    EXPECT_EQ(Started("door_close"), 1) << "the closing clip calls CloseSound";
    EXPECT_FALSE(door->IsOpen());
    door->OpenClose();
    EXPECT_TRUE(door->IsOpen()) << "the password passed once; the keypad no longer matters";
}

TEST_F(Doors, PropertiesOnlyStoreAndCloseActsOnlyOnAnOpenDoor) {
    // Sets isDoorOpen but not isOpen, which pulls the two flags apart: the door reports open, yet
    // Close and OpenClose decide by isOpen.
    Load(Door("door", R"("isDoorOpen": true)"));
    StepFrames(1);
    Puertas* door = DoorOf("door");
    Animator* animator = AnimatorOf("door");
    EXPECT_TRUE(door->IsDoorOpen()) << "scene data's starting isDoorOpen shows until the first use";
    door->Close();
    EXPECT_FALSE(animator->GetBool("Close")) << "Close on a closed door does nothing";
    EXPECT_TRUE(door->IsDoorOpen());

    door->OpenClose();
    EXPECT_TRUE(animator->GetBool("Open")) << "isOpen starts false, so the first use opens";
    // Only the stored flag changes here. Setting it back to true below makes the next OpenClose
    // take the closing branch.
    door->SetIsOpen(false);
    EXPECT_TRUE(animator->GetBool("Open")) << "writing IsOpen does not animate";
    door->SetIsOpen(true);
    door->OpenClose();
    EXPECT_TRUE(animator->GetBool("Close"));
    EXPECT_FALSE(door->IsDoorOpen());
    // OpenDoor has to set isOpen as well as the animator flag, or the Close that follows would do
    // nothing.
    door->OpenDoor();
    EXPECT_TRUE(animator->GetBool("Open"));
    door->Close();
    EXPECT_TRUE(animator->GetBool("Close"));
    EXPECT_FALSE(door->IsOpen());
}

TEST_F(Doors, ADoorWithoutAnimatorOrSoundPlayerSaysSoOnceAndStillToggles) {
    Load(R"({ "id": "bare", "components": [ { "type": "BoxCollider" },
              { "type": "Puertas", "doorLockSound": { "asset": "audio/door_locked.wav" }, "isNeedKey": true } ] })");
    // This object carries the PlayerAudioInteraction. It has to go before the first frame so that
    // the door never finds one.
    world.DestroyNow(Object("actions"));
    StepFrames(1);
    Puertas* door = Get<Puertas>("bare");
    // With isNeedKey set and no inventory in the scene, the first two uses are refused and both
    // want the lock sound, yet the warning appears once. Clearing isNeedKey lets the third use
    // toggle.
    door->Interact();
    door->Interact();
    door->SetIsNeedKey(false);
    door->Interact();
    EXPECT_TRUE(door->IsOpen());
    EXPECT_EQ(log.Count(LogLevel::Warn, "no hay Animator"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "no hay PlayerAudioInteraction"), 1);
}

class Keys : public Doors {};

TEST_F(Keys, APickedUpKeyOpensEveryDoorOfItsPassAndLeavesTheScene) {
    // The three doors differ in one thing only: door3 asks for "Cobre" while the key carries
    // "cobre".
    Load(std::string(kSounds) + ", " + kInventory + ", " + Key("key", "cobre", "[0, 1, 0]") + ", " +
         Door("door1", R"("isNeedKey": true, "doorPass": "cobre")", "[5, 0, 0]") + ", " +
         Door("door2", R"("isNeedKey": true, "doorPass": "cobre")", "[8, 0, 0]") + ", " +
         Door("door3", R"("isNeedKey": true, "doorPass": "Cobre")", "[11, 0, 0]"));
    StepFrames(1);
    LLave* key = Get<LLave>("key");
    BoxCollider* solid = key->collider.Get();
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(solid->IsTrigger()) << "the ray's collider, not the trigger";
    // The player starts at z -20, outside the key's trigger. The frames after the move give
    // physics time to report the entry.
    MovePlayer({0, 0, 0});
    StepFrames(3);
    EXPECT_TRUE(key->isPlayerNearby);
    EXPECT_EQ(log.Count("El jugador está cerca."), 1);

    key->Interact();
    EXPECT_EQ(log.Count("Estoy interactuando con la llave."), 1);
    // The collider goes off at once, while the object lives until the frame ends. After the next
    // StepFrames both key and solid point to a destroyed object and must not be used.
    EXPECT_FALSE(solid->Enabled());
    EXPECT_EQ(LlaveInventario::Instance()->allKeyPass, std::vector<std::string>{"cobre"});
    StepFrames(1);
    EXPECT_EQ(Object("key"), nullptr) << "removed at the end of the frame";
    EXPECT_EQ(Started("key_pickup"), 1);

    DoorOf("door1")->Interact();
    DoorOf("door2")->Interact();
    DoorOf("door3")->Interact();
    EXPECT_TRUE(DoorOf("door1")->IsOpen());
    EXPECT_TRUE(DoorOf("door2")->IsOpen());
    EXPECT_FALSE(DoorOf("door3")->IsOpen()) << "passes compare case-sensitively";
    // Closes and then reopens door1. Both uses pass the key check again, which works only if the
    // pass is still in the inventory.
    DoorOf("door1")->Interact();
    DoorOf("door1")->Interact();
    EXPECT_TRUE(DoorOf("door1")->IsOpen()) << "keys are never used up";
}

TEST_F(Keys, WithoutAnInventoryTheKeyStaysAndAnErrorSaysSo) {
    Load(std::string(kSounds) + ", " + Key("key", "cobre", "[0, 1, 0]"));
    StepFrames(1);
    LLave* key = Get<LLave>("key");
    key->Interact();
    StepFrames(2);
    ASSERT_NE(Object("key"), nullptr) << "its pass would be lost with it";
    EXPECT_TRUE(key->collider->Enabled());
    EXPECT_EQ(log.Count(LogLevel::Error, "no hay LlaveInventario"), 1);
    EXPECT_EQ(Started("key_pickup"), 0);

    // The key's first frame is long past and no frame runs before the next Interact. The inventory
    // must therefore register as soon as it is added, and the key must look it up at each use.
    SceneObject* late = Make("lateInventory");
    late->AddComponent<LlaveInventario>();
    key->Interact();
    StepFrames(1);
    EXPECT_EQ(Object("key"), nullptr);
    EXPECT_EQ(LlaveInventario::Instance()->allKeyPass, std::vector<std::string>{"cobre"});
}

TEST_F(Keys, TheFirstInventoryWinsAndANewcomerStaysInert) {
    // No AudioSceneManager is loaded here, and the keys still hand over their passes. The empty
    // pass and the empty doorPass are there to show that empty text is compared like any other.
    Load(std::string(kInventory) + R"(, { "id": "second", "components": [ { "type": "LlaveInventario" } ] }, )" +
         Key("keyA", "a", "[0, 1, 0]") + ", " + Key("keyB", "a", "[3, 1, 0]") + ", " + Key("keyE", "", "[6, 1, 0]") + ", " +
         Door("door", R"("isNeedKey": true, "doorPass": "")", "[9, 0, 0]"));
    StepFrames(1);
    LlaveInventario* first = Get<LlaveInventario>("inventory");
    ASSERT_EQ(LlaveInventario::Instance(), first);
    Get<LLave>("keyA")->Interact();
    Get<LLave>("keyB")->Interact();
    EXPECT_EQ(first->allKeyPass, (std::vector<std::string>{"a", "a"})) << "a second key of one pass is a harmless entry";
    EXPECT_TRUE(Get<LlaveInventario>("second")->allKeyPass.empty());
    // The inventory holds only "a" twice at this point, so an empty doorPass does not mean that no
    // key is needed.
    DoorOf("door")->Interact();
    EXPECT_FALSE(DoorOf("door")->IsOpen());
    Get<LLave>("keyE")->Interact();
    DoorOf("door")->Interact();
    EXPECT_TRUE(DoorOf("door")->IsOpen()) << "an empty pass fits an empty doorPass";

    // A new scene brings its own inventory: the old registration belonged to a scene that is gone.
    Load(R"({ "id": "fresh", "components": [ { "type": "LlaveInventario" } ] })", true);
    EXPECT_EQ(LlaveInventario::Instance(), Get<LlaveInventario>("fresh"));
    EXPECT_TRUE(LlaveInventario::Instance()->allKeyPass.empty());
}

} // namespace
} // namespace locura::test
