// The story's objects: pieces counted by their manager open its door; a cinematic trigger
// plays once its door is open and switches itself off when the cinematic stops; the cabin
// keeps its enemy trigger on while the player is inside with the door shut. The whole chain,
// pieces to door to cinematic to phone to the fade, runs in one scene.
#include "engine/core/SceneObject.h"
#include "engine/media/TimelinePlayer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/MisScripts/Escena/Interactivo/CinematicTrigger.h"
#include "game/MisScripts/Escena/Interactivo/CollectibleItem.h"
#include "game/MisScripts/Escena/Interactivo/Puertas.h"
#include "game/MisScripts/Escena/Interactivo/Telefono.h"
#include "game/MisScripts/Escena/Interactivo/TriggerCabana.h"
#include "game/MisScripts/Escena/Managers/CollectibleManager.h"
#include "tests/game/MisScripts/FlowFixture.h"

namespace locura::test {
namespace {

/// A cinematic of `seconds` with nothing on it: the objects only wait for its stop.
TimelinePlayer* Cinematic(SceneObject& object, double seconds) {
    auto timeline = std::make_shared<Timeline>();
    timeline->name = object.Name();
    timeline->duration = seconds;
    auto* player = object.AddComponent<TimelinePlayer>();
    player->SetTimeline(timeline);
    return player;
}

// SetUp gives each test a door that belongs to a scene object. Piece and Manager are called by the
// tests that need them, so a test decides whether a manager exists at all and in which order
// things appear. Pieces are not handed a manager here; they reach it on their own when used.
class StoryObjects : public FlowFixture {
protected:
    Puertas* door = nullptr;
    // Null until Manager() runs, so a test must call that before reading the count.
    CollectibleManager* manager = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        door = Make("Puerta")->AddComponent<Puertas>();
    }
    CollectibleItem* Piece(const std::string& name) {
        auto* piece = Make(name)->AddComponent<CollectibleItem>();
        piece->itemName = name;
        return piece;
    }
    // Wires the fixture's door by default. A test that wants a manager without a door has to clear
    // doorToOpen afterwards.
    void Manager(int required) {
        manager = Make("Piezas")->AddComponent<CollectibleManager>();
        manager->totalRequiredPieces = required;
        manager->doorToOpen = door;
    }
};

TEST_F(StoryObjects, TheLastPieceOpensTheDoorWithoutItsKeyAndAFurtherPieceClosesIt) {
    // The door is locked by a key that no test step supplies, so an open door further down shows
    // that the manager gets past the key.
    door->isNeedKey = true;
    door->doorPass = "llaveCabana";
    Manager(3);
    StepFrames(1);
    // Indexed by piece. With three required, the piece at i = 2 brings the count to 3 and opens
    // the door, and the one at i = 3 brings it to 4 and shuts it again.
    const bool openAfter[] = {false, false, true, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CollectibleItem* piece = Piece("Pieza" + std::to_string(i));
        piece->Interact();
        // No frame is stepped inside the loop, so the pickup, the count and the door must all
        // change within Interact itself.
        EXPECT_FALSE(piece->Object().ActiveSelf());
        EXPECT_EQ(log.Count("Pieza recogida: Pieza" + std::to_string(i)), 1);
        EXPECT_EQ(manager->collectedPieces, i + 1);
        EXPECT_EQ(door->IsOpen(), openAfter[i]);
    }
    // Checked after the fourth piece has shut the door again, so the key requirement stays lifted
    // once the manager has opened it.
    EXPECT_FALSE(door->IsNeedKey()) << "the key is no longer needed";
}

// The count goes past the requirement here, 2 of 1, and the door still opens. The manager must
// therefore act on reaching or passing the total; a test for exact equality would leave this door
// shut for good.
TEST_F(StoryObjects, ADoorStillWaitingForItsCodeIsLeftAloneUntilALaterPiece) {
    door->isNeededPass = true;
    Manager(1);
    StepFrames(1);
    Piece("Primera")->Interact();
    // The count is complete although the door refused, so completeness and an open door are
    // separate states.
    EXPECT_TRUE(manager->AreAllPiecesCollected());
    EXPECT_FALSE(door->IsOpen());
    // Clearing the flag tells the manager nothing. No frame passes before the next piece is used,
    // so it is that piece's Interact that opens the door.
    door->SetIsNeededPass(false);
    Piece("Segunda")->Interact();
    EXPECT_TRUE(door->IsOpen()) << "the next piece retried";
}

// The same piece is used twice. The first use finds no manager and must leave the piece active and
// unlogged, so that it can still be collected once a manager exists.
TEST_F(StoryObjects, APieceWithoutAManagerStaysAndAManagerWithoutADoorOnlyCounts) {
    CollectibleItem* lonely = Piece("Sola");
    StepFrames(1);
    lonely->Interact();
    EXPECT_TRUE(lonely->Object().ActiveSelf());
    EXPECT_EQ(log.Count("Pieza recogida"), 0);
    // The piece has already lived through a frame without a manager, so a lookup made just once at
    // its start would miss this one.
    Manager(1);
    // Manager() has just wired the door. With the link cleared, the one required piece is
    // collected and the door must still stay shut.
    manager->doorToOpen = nullptr;
    SceneObject* pictureObject = Make("Foto");
    // Starts inactive so that the later check can tell the pickup switched it on.
    pictureObject->SetActive(false);
    auto* picture = pictureObject->AddComponent<Image>();
    lonely->collectibleImage = picture;
    lonely->Interact();
    EXPECT_EQ(manager->collectedPieces, 1);
    EXPECT_TRUE(pictureObject->ActiveSelf()) << "its picture is switched on";
    EXPECT_FALSE(door->IsOpen());
}

TEST_F(StoryObjects, TheCinematicTriggerPlaysOnceTheDoorIsOpenThenSwitchesItselfOff) {
    TimelinePlayer* cinematic = Cinematic(*Make("Cinematica"), 2);
    SceneObject* triggerObject = Make("Disparador");
    auto* trigger = triggerObject->AddComponent<CinematicTrigger>();
    trigger->timeline = cinematic;
    trigger->puertas = door;
    // A whole second with the door shut shows that the trigger waits for the door and does not
    // play on its start.
    StepSeconds(1);
    EXPECT_FALSE(cinematic->IsPlaying()) << "the door is shut";
    door->OpenDoor();
    // Opening the door does not call the trigger; the trigger sees the open door on its next
    // frame.
    StepFrames(1);
    EXPECT_TRUE(cinematic->IsPlaying());
    EXPECT_TRUE(trigger->hasPlayed);
    // The cinematic lasts 2 seconds. At about 1.9 it is still running and the trigger object must
    // be active; another 0.2 takes it past the end, where the stop switches the object off.
    StepSeconds(1.9);
    EXPECT_TRUE(triggerObject->ActiveSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(cinematic->IsPlaying());
    EXPECT_FALSE(triggerObject->ActiveSelf());

    // The fixture's door is still open at this point, so what keeps this trigger from playing is
    // its unset puertas, not a shut door.
    auto* blind = Make("SinPuerta")->AddComponent<CinematicTrigger>();
    TimelinePlayer* other = Cinematic(*Make("Otra"), 1);
    blind->timeline = other;
    StepSeconds(1);
    EXPECT_FALSE(other->IsPlaying()) << "without a watched door it never plays";
}

TEST_F(StoryObjects, TheCabinKeepsItsEnemyTriggerOnWhileThePlayerIsInsideWithTheDoorShut) {
    SceneObject* enemyTrigger = Make("TriggerEnemigo");
    enemyTrigger->SetActive(false);
    auto* cabin = Make("Cabana")->AddComponent<TriggerCabana>();
    cabin->puerta = door;
    cabin->triggerEnemigo = enemyTrigger;
    SceneObject* player = Make("Jugador");
    player->SetTag("Player");
    // The tests pass this collider to the volume callbacks by hand, so nothing has to be placed or
    // overlap in the scene.
    Collider* body = player->AddComponent<BoxCollider>();
    StepFrames(1);
    cabin->OnVolumeEnter(*Stranger()->GetComponent<Collider>());
    StepFrames(1);
    EXPECT_FALSE(enemyTrigger->ActiveSelf()) << "only the player counts";
    cabin->OnVolumeEnter(*body);
    StepFrames(1);
    EXPECT_TRUE(enemyTrigger->ActiveSelf());
    // Switching it off by hand while the player is inside shows that the cabin sets it again while
    // its conditions hold, not just at the moment of entry.
    enemyTrigger->Deactivate();
    StepFrames(1);
    EXPECT_TRUE(enemyTrigger->ActiveSelf()) << "switched on again the next frame";
    door->OpenDoor();
    StepFrames(2);
    EXPECT_TRUE(enemyTrigger->ActiveSelf()) << "an open door stops the reactivation, not the trigger";
    // The open door leaves the trigger as it was, so it has to be switched off by hand before the
    // test can see that nothing turns it back on.
    enemyTrigger->Deactivate();
    StepFrames(2);
    EXPECT_FALSE(enemyTrigger->ActiveSelf());
    // Switched on first so that leaving has something to switch off. No frame follows the leave,
    // so OnVolumeLeave does it directly.
    enemyTrigger->Activate();
    cabin->OnVolumeLeave(*body);
    EXPECT_FALSE(enemyTrigger->ActiveSelf()) << "leaving switches it off";
}

TEST_F(StoryObjects, MissingWiringIsNamedOnceAndTheRestStillWorks) {
    auto* blind = Make("Disparador")->AddComponent<CinematicTrigger>();
    auto* doorless = Make("DisparadorSinPuerta")->AddComponent<CinematicTrigger>();
    TimelinePlayer* cinematic = Cinematic(*Make("Cinematica"), 1);
    doorless->timeline = cinematic;
    auto* cabin = Make("Cabana")->AddComponent<TriggerCabana>();
    // The object carries no AudioSource, so audio is the one reference the phone reports.
    auto* phone = Make("TelefonoMudo")->AddComponent<Telefono>();
    phone->cinematica = Cinematic(*Make("Llamada"), 1);
    phone->sceneName = "Quelva";
    SceneObject* player = Make("Jugador");
    player->SetTag("Player");
    Collider* body = player->AddComponent<BoxCollider>();
    // Two frames, so that a message repeated every frame would be counted twice.
    StepFrames(2);
    EXPECT_EQ(log.Count("CinematicTrigger en Disparador: faltan referencias: timeline, puertas"), 1);
    EXPECT_EQ(log.Count("CinematicTrigger en DisparadorSinPuerta: faltan referencias: puertas"), 1);
    EXPECT_EQ(log.Count("TriggerCabana en Cabana: faltan referencias: puerta, triggerEnemigo"), 1);
    EXPECT_EQ(log.Count("Telefono en TelefonoMudo: faltan referencias: audio"), 1);

    // Enter, two frames and leave with both cabin references null: the calls must pass without
    // touching either.
    cabin->OnVolumeEnter(*body);
    StepFrames(2);
    cabin->OnVolumeLeave(*body);
    EXPECT_FALSE(blind->hasPlayed);
    phone->Interact();
    EXPECT_TRUE(phone->cinematica->IsPlaying()) << "a phone without its ringing still plays its call";
    StepSeconds(1.5);
    EXPECT_FALSE(phone->cinematica->IsPlaying());
    // The shorter text matches every one of the four messages above, and the total must still be 4
    // after the extra frames and uses.
    EXPECT_EQ(log.Count("faltan referencias"), 4) << "each said once";
}

TEST_F(StoryObjects, PiecesOpenTheDoorTheCinematicPlaysAndThePhoneCallFadesIntoTheNextScene) {
    Telefono* phone = nullptr;
    TimelinePlayer* intro = nullptr;
    TimelinePlayer* call = nullptr;
    CollectibleItem* pieces[2] = {};
    Puertas* gate = nullptr;
    // The callback fills the locals above by reference, so they are read only after Load, and it
    // must not run once this test has returned.
    AddFlowScene("Cabana", [&](World& w, Scene& s) {
        gate = w.CreateStagedObject(s, "Puerta")->AddComponent<Puertas>();
        auto* counter = w.CreateStagedObject(s, "Piezas")->AddComponent<CollectibleManager>();
        counter->totalRequiredPieces = 2;
        counter->doorToOpen = gate;
        for (int i = 0; i < 2; ++i) {
            pieces[i] = w.CreateStagedObject(s, "Pieza" + std::to_string(i))->AddComponent<CollectibleItem>();
            pieces[i]->itemName = "Pieza" + std::to_string(i);
        }
        intro = Cinematic(*w.CreateStagedObject(s, "Cinematica"), 3);
        auto* watcher = w.CreateStagedObject(s, "Disparador")->AddComponent<CinematicTrigger>();
        watcher->timeline = intro;
        watcher->puertas = gate;
        call = Cinematic(*w.CreateStagedObject(s, "Llamada"), 2);
        phone = w.CreateStagedObject(s, "Telefono")->AddComponent<Telefono>();
        phone->cinematica = call;
        phone->sceneName = "Quelva";
    });
    Load("Cabana");
    pieces[0]->Interact();
    StepFrames(1);
    EXPECT_FALSE(intro->IsPlaying());
    // The second of two pieces opens the gate inside Interact; the cinematic trigger notices on
    // the frame after.
    pieces[1]->Interact();
    EXPECT_TRUE(gate->IsDoorOpen());
    StepFrames(1);
    EXPECT_TRUE(intro->IsPlaying());
    StepSeconds(3.1);
    EXPECT_FALSE(intro->IsPlaying());
    // Taken just before the phone is used, so the difference covers the 2 second call plus the
    // fade delay. The 0.05 leaves room for changes that fall on whole frames.
    const double used = Time::Clock();
    phone->Interact();
    EXPECT_TRUE(call->IsPlaying());
    EXPECT_NEAR(StepUntilScene("Quelva") - used, 2 + ScreenFade::kFadeOutDelay, 0.05);
}

} // namespace
} // namespace locura::test
