/*
 * Drives the look-and-use loop: a ray from the player's camera picks the object ahead, an
 * IInteractable on it is bound to the on-screen button, and a click, the E key or a simulated
 * click uses it. The fixture builds player, camera and button in code, and tests put boxes in the
 * line of sight with a probe that counts uses. Rays are paced by the game clock at about ten a
 * second, so tests must step time after a change before they expect a new target.
 */
#include "game/MisScripts/Player/PlayerInteraction.h"

#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/InteractableObject.h"
#include "game/MisScripts/Player/Items.h"
#include "tests/support/TestWorld.h"
#include "tests/support/InputEvents.h"

#include <string>
#include <vector>

namespace locura::test {
namespace {

// Counts its uses. Being both a component and an IInteractable, it can be placed on a box and
// compared with the interface pointer that the interaction caches.
struct UsableProbe : Items, IInteractable {
    int uses = 0;
    void Interact() override { ++uses; }
};

class Interaction : public TestWorld {
protected:
    SceneObject* player = nullptr;
    PlayerInteraction* interaction = nullptr;
    Button* button = nullptr;

    void SetUp() override {
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        player = Make("Player");
        SceneObject* camera = Make("PlayerCamera");
        camera->SetParent(player, false);
        // This is the height at which Block() places its boxes, so a level ray meets their
        // centres. As a child of the player, the camera turns with it.
        camera->GetTransform().SetLocalPosition({0, 1.7f, 0});
        camera->AddComponent<Camera>();
        interaction = player->AddComponent<PlayerInteraction>();
        interaction->interactableLayer = kAllLayers;

        SceneObject* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* b = Make("InteractButton");
        b->SetParent(canvas, false);
        b->AddComponent<RectTransform>();
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        interaction->interactButton = button;
    }

    /// A 1-unit box at eye height, `distance` ahead of the player.
    SceneObject* Block(const std::string& name, float distance) {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition({0, 1.7f, distance});
        // The near face is half a unit closer than `distance`: a box at 3 is hit at 2.5.
        o->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        return o;
    }
    UsableProbe* Usable(const std::string& name, float distance) { return Block(name, distance)->AddComponent<UsableProbe>(); }
    bool ButtonShown() const { return button->Object().ActiveSelf(); }
    static void Key(InputEvent::Kind kind) { Input::QueueEvent(KeyEvent(kind, "E")); }
    // Press and release are queued in separate frames, so the loop sees the key go down in one
    // frame and the key is up again before the next tap.
    void TapE() {
        Key(InputEvent::Kind::KeyDown);
        StepFrames(1);
        Key(InputEvent::Kind::KeyUp);
        StepFrames(1);
    }
    // Two ray intervals of 0.1 s, so a check falls inside them wherever the ray timer stands.
    void Aim() { StepSeconds(0.2); }
};

TEST_F(Interaction, LookingAtAUsableObjectBindsTheButtonOnce) {
    UsableProbe* door = Usable("Door", 3);
    StepFrames(1);
    EXPECT_FALSE(ButtonShown()) << "hidden at start";
    Aim();
    ASSERT_TRUE(ButtonShown());
    EXPECT_EQ(interaction->currentInteractable.Get(), &door->Object());
    // The cast is needed because the interface is the probe's second base and may lie at another
    // address than the probe itself.
    EXPECT_EQ(interaction->cachedInteractable.Get(), static_cast<IInteractable*>(door));
    StepSeconds(1);
    EXPECT_EQ(button->ListenerCount(), 1) << "ten ray checks later still one handler";

    // A use drops the target, the handler and the button at once; nothing can be used again until
    // a ray finds the object anew.
    button->Click();
    EXPECT_EQ(door->uses, 1);
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(button->ListenerCount(), 0);
    EXPECT_FALSE(interaction->currentInteractable);
    // Slightly more than one ray interval, enough for a single new check.
    StepSeconds(0.12);
    EXPECT_TRUE(ButtonShown()) << "the next ray check finds it again";
}

TEST_F(Interaction, RayChecksRunTenTimesASecondOfGameClock) {
    StepFrames(1);
    std::vector<double> checks;
    float last = interaction->lastRaycastTime;
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        // A check is recognised by its time stamp changing, and is noted with the clock of the
        // frame it ran in.
        if (interaction->lastRaycastTime != last) checks.push_back(Time::Clock());
        last = interaction->lastRaycastTime;
    }
    // Without a minimum count the loop below would also pass on an empty list.
    ASSERT_GE(checks.size(), 15u);
    for (size_t i = 1; i < checks.size(); ++i) {
        // A check can run only on a frame, so the gap is the 0.1 s interval plus up to one frame.
        // The small margin absorbs rounding.
        EXPECT_GE(checks[i] - checks[i - 1], 0.1 - 1e-5);
        EXPECT_LE(checks[i] - checks[i - 1], 0.1 + kDt + 1e-5);
    }
}

TEST_F(Interaction, AnObjectSlidingIntoViewIsNoticedWithinATenth) {
    UsableProbe* drawer = Usable("Drawer", 3);
    // The box now covers x from 4.5 to 5.5, well beside the ray, which runs along x = 0.
    drawer->GetTransform().SetPosition({5, 1.7f, 3});
    Aim();
    ASSERT_FALSE(ButtonShown());
    drawer->GetTransform().SetPosition({0, 1.7f, 3});
    const double movedAt = Time::Clock();
    ASSERT_TRUE(StepUntil([&] { return ButtonShown(); }, 20));
    // The worst case is a move right after a check: a whole interval passes, then up to one frame.
    EXPECT_LE(Time::Clock() - movedAt, 0.1 + kDt + 1e-5);
}

TEST_F(Interaction, TurningToAnotherUsableObjectRebindsTheButton) {
    UsableProbe* ahead = Usable("Ahead", 3);
    UsableProbe* right = Usable("Right", 3);
    // This lies on the +x side, where a turn of 90 degrees points the camera.
    right->GetTransform().SetPosition({3, 1.7f, 0});
    Aim();
    ASSERT_EQ(interaction->currentInteractable.Get(), &ahead->Object());
    player->GetTransform().SetEulerAngles({0, 90, 0});
    StepSeconds(0.12);
    EXPECT_EQ(interaction->currentInteractable.Get(), &right->Object());
    EXPECT_TRUE(ButtonShown());
    // Rebinding has to take off the handler of the old target; if both stayed, the click below
    // would use both objects.
    EXPECT_EQ(button->ListenerCount(), 1);
    button->Click();
    EXPECT_EQ(right->uses, 1);
    EXPECT_EQ(ahead->uses, 0);
}

TEST_F(Interaction, OnlyAnIInteractableOnTheHitObjectCounts) {
    struct Case {
        const char* what;
        std::function<UsableProbe*()> build;
    };
    // In each layout the ray hits something that has no IInteractable of its own. The object
    // becomes current, but neither its parent nor anything behind it is searched for a usable
    // component.
    for (const Case& c : {Case{"a plain box in front",
                               [&] {
                                   // The crate fills 1.5 to 2.5 and so covers the door, whose near
                                   // face is at 2.5.
                                   Block("Crate", 2);
                                   return Usable("Door", 3);
                               }},
                          Case{"the collider on a child of the item",
                               [&] {
                                   SceneObject* item = Make("Chest");
                                   SceneObject* lid = Block("Lid", 3);
                                   lid->SetParent(item, true);
                                   return item->AddComponent<UsableProbe>();
                               }},
                          Case{"an InteractableObject",
                               [&] {
                                   Block("Statue", 3)->AddComponent<InteractableObject>();
                                   // There is no probe to count here, so the null result skips the
                                   // use check at the end of the loop.
                                   return static_cast<UsableProbe*>(nullptr);
                               }}}) {
        // Boxes of the previous case would still stand in the ray's way, so they go before the
        // next layout is built.
        world.ForEachObject([&](SceneObject& o) {
            if (o.GetComponent<BoxCollider>()) world.DestroyNow(&o);
        });
        UsableProbe* item = c.build();
        Aim();
        EXPECT_TRUE(interaction->currentInteractable) << c.what << ": the hit object is current";
        EXPECT_FALSE(ButtonShown()) << c.what;
        EXPECT_FALSE(interaction->cachedInteractable) << c.what;
        // The key is pressed with a current object but no cached interface, which must do nothing.
        TapE();
        if (item) {
            EXPECT_EQ(item->uses, 0) << c.what;
        }
    }
}

TEST_F(Interaction, TheEKeyAndASimulatedClickUseTheTarget) {
    UsableProbe* note = Usable("Note", 3);
    Aim();
    TapE();
    EXPECT_EQ(note->uses, 1);
    EXPECT_FALSE(ButtonShown());
    // The first use cleared the target, so a new ray check has to find the note before it can be
    // used again.
    Aim();
    // This raises a flag that the next frame acts on and lowers, hence the single step.
    interaction->SimulateButtonClick();
    StepFrames(1);
    EXPECT_EQ(note->uses, 2);
    EXPECT_FALSE(interaction->simulateButtonClick);
}

TEST_F(Interaction, ASimulatedClickWithNothingTargetedIsConsumed) {
    Aim();
    interaction->SimulateButtonClick();
    // The flag is lowered in this frame although there is no target; left up, it would use the key
    // object as soon as that was found.
    StepFrames(1);
    EXPECT_FALSE(interaction->simulateButtonClick);
    UsableProbe* key = Usable("Key", 3);
    Aim();
    ASSERT_TRUE(ButtonShown());
    EXPECT_EQ(key->uses, 0) << "it did not wait for a later target";
}

TEST_F(Interaction, WhilePausedRaysStopButTheKeyStillUsesTheLastTarget) {
    UsableProbe* radio = Usable("Radio", 3);
    Aim();
    // Ray checks wait on the game clock, which stops at scale 0, while frames still run and still
    // read the keyboard. The radio therefore stays the target after it has moved out of view.
    Time::SetTimeScale(0);
    radio->GetTransform().SetPosition({8, 1.7f, 3});
    StepSeconds(0.5);
    EXPECT_TRUE(ButtonShown()) << "no ray check while the clock stands still";
    TapE();
    Time::SetTimeScale(1);
    EXPECT_EQ(radio->uses, 1);
}

TEST_F(Interaction, ObjectsOnOtherLayersAreInvisibleToTheRay) {
    UsableProbe* phone = Usable("Phone", 3);
    phone->Object().SetLayer(9);
    // The mask holds only bit 0 and the phone is on layer 9, so the ray passes it by and no object
    // becomes current, unlike a plain box that is hit.
    interaction->interactableLayer = LayerBit(0);
    Aim();
    EXPECT_FALSE(interaction->currentInteractable);
    EXPECT_FALSE(ButtonShown());
    // The mask is read at each check, so the new value counts from the next ray on.
    interaction->interactableLayer = LayerBit(9);
    StepSeconds(0.12);
    EXPECT_TRUE(ButtonShown());
}

TEST_F(Interaction, ObjectsBeyondTheRayLengthAreNotTargeted) {
    // The near face is at 11.5, out of reach at the default length but within the 20 set below.
    Usable("FarDoor", 12);
    Aim();
    EXPECT_FALSE(interaction->currentInteractable);
    interaction->raycastDistance = 20;
    StepSeconds(0.12);
    EXPECT_TRUE(ButtonShown());
}

TEST_F(Interaction, AUsableComponentGoneBeforeTheKeyIsSkipped) {
    UsableProbe* pill = Usable("Pill", 3);
    Aim();
    // The object's address is taken now because the probe can't be asked for it once it is
    // destroyed.
    SceneObject* target = &pill->Object();
    // Only the component goes; the object and its collider stay, so the ray still hits. The cached
    // interface has to be found gone before use, by the key and by the click alike.
    world.DestroyNow(pill);
    TapE();
    EXPECT_EQ(interaction->currentInteractable.Get(), target) << "the object stays current";
    button->Click();
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << log.Dump();
}

TEST_F(Interaction, SceneDataHandlersOnTheButtonSurviveRebinding) {
    int sceneDataClicks = 0;
    // This handler belongs to the button and not to the interaction, so unbinding must remove just
    // the interaction's own handler and not empty the list.
    button->onClick.AddListener(*button, [&] { ++sceneDataClicks; });
    UsableProbe* door = Usable("Door", 3);
    Aim();
    button->Click();
    EXPECT_EQ(door->uses, 1);
    EXPECT_EQ(sceneDataClicks, 1);
    // The click dropped the target, so the next ray check binds the door a second time.
    StepSeconds(0.12);
    button->Click();
    EXPECT_EQ(door->uses, 2);
    EXPECT_EQ(sceneDataClicks, 2);
}

TEST_F(Interaction, TheOpenPanelFlagIsOnlyReported) {
    UsableProbe* panel = Usable("CodePanel", 3);
    EXPECT_TRUE(interaction->CanInteract());
    // The flag changes what CanInteract() answers, and nothing else that is checked here.
    interaction->SetInteractableOpen(true);
    EXPECT_FALSE(interaction->CanInteract());
    Aim();
    TapE();
    EXPECT_EQ(panel->uses, 1) << "the loop does not consult the flag";
}

TEST_F(Interaction, WithoutACameraTheRayIsASetUpError) {
    // The camera object is the player's only child. It stays in place and loses just its Camera
    // component.
    world.DestroyNow(player->GetTransform().Children()[0]->Object().GetComponent<Camera>());
    UsableProbe* door = Usable("Door", 3);
    Aim();
    // Aim() covers about two ray intervals, yet the error is logged once and not at every check.
    EXPECT_EQ(log.Count(LogLevel::Error, "PlayerInteraction: \"Player\" no tiene cámara"), 1) << log.Dump();
    EXPECT_FALSE(ButtonShown());
    TapE();
    EXPECT_EQ(door->uses, 0);
}

TEST_F(Interaction, WithoutAButtonTheKeyStillWorks) {
    // The button is optional: the key works from the cached target and does not go through a
    // click.
    interaction->interactButton = nullptr;
    UsableProbe* door = Usable("Door", 3);
    Aim();
    TapE();
    EXPECT_EQ(door->uses, 1);
}

} // namespace
} // namespace locura::test
