// The player and touch-controls prefabs as shipped, in the test room: the controls reach the
// player's components through the wiring in the prefabs.
#include "engine/anim/AnimatorController.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/MisScripts/Player/PlayerInteraction.h"
#include "game/controller/CameraLook.h"
#include "game/controller/Joystick.h"
#include "game/controller/MovementController.h"
#include "tests/support/TestWorld.h"
#include "tests/support/InputEvents.h"

namespace locura::test {
namespace {

// Every test starts from the shipped TestRoom. Both pointers belong to that scene, so a test that
// loads another one looks its player up again instead of using them.
class ShippedPlayer : public TestWorld {
protected:
    SceneObject* player = nullptr;
    MovementController* mover = nullptr;

    void SetUp() override {
        // The tests touch fixed points such as {1500, 160}, which hit the right control only if
        // the screen has its default size when the room comes up.
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use player
        // without checking it again.
        ASSERT_TRUE(SceneManager::LoadSceneNow("TestRoom")) << log.Dump();
        player = world.FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        mover = player->GetComponent<MovementController>();
        // Gives the components a few frames to start before the first touch reaches them.
        StepFrames(5);
    }
    // The animator cache, the built-in scenes and the content folder are static and outlive this
    // fixture's world. Left in place, they would leak into the next test of the same run.
    void TearDown() override {
        AnimatorController::ClearCache();
        SceneManager::ClearBuiltinScenes();
        SceneManager::SetContentDir("");
    }
    SceneObject* Find(const std::string& fileId) const {
        SceneObject* found = nullptr;
        world.ForEachObject([&](SceneObject& o) {
            if (o.FileId() == fileId) found = &o;
        });
        return found;
    }
    // Queues one event and steps one frame, so the event has been handled when the call returns. A
    // press and the move after it therefore fall in separate frames, as with a real finger.
    void Touch(InputEvent::Kind kind, int finger, glm::vec2 at) {
        Input::QueueEvent(TouchEvent(kind, finger, at));
        StepFrames(1);
    }
};

TEST_F(ShippedPlayer, TheControlsAreWiredToThePlayer) {
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, ""), 0) << log.Dump();
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_TRUE(Camera::Main()->GetTransform().IsChildOf(&player->GetTransform()));

    // The finger lands on the joystick and drags 150 up, far enough for the vertical axis to reach
    // its full value of exactly 1. It is never lifted, so the buttons below are pressed while the
    // stick is held.
    Touch(InputEvent::Kind::TouchDown, 0, {260, 260});
    Touch(InputEvent::Kind::TouchMove, 0, {260, 410});
    EXPECT_EQ(mover->m_Joystick->Vertical(), 1);

    struct ButtonCase {
        const char* name;
        glm::vec2 at;
        // A pointer to the input flag the button should drive, read below as mover->*b.flag, so
        // one loop serves three different fields.
        bool MovementController::*flag;
        bool afterSecondPress;  // the crouch button toggles, the others follow the finger
    };
    // Each button gets two full presses from finger 1. Sprint and jump read true, false and, after
    // the second press, false. Crouch reads true, stays true on release, and the second press
    // turns it off.
    for (const ButtonCase& b : {ButtonCase{"sprint", {1500, 160}, &MovementController::Input_Sprint, false},
                                ButtonCase{"jump", {1720, 160}, &MovementController::Input_Jump, false},
                                ButtonCase{"crouch", {1720, 360}, &MovementController::Input_Crouch, true}}) {
        Touch(InputEvent::Kind::TouchDown, 1, b.at);
        EXPECT_TRUE(mover->*b.flag) << b.name << " pressed";
        Touch(InputEvent::Kind::TouchUp, 1, b.at);
        EXPECT_EQ(mover->*b.flag, b.afterSecondPress) << b.name << " released";
        Touch(InputEvent::Kind::TouchDown, 1, b.at);
        Touch(InputEvent::Kind::TouchUp, 1, b.at);
        EXPECT_FALSE(mover->*b.flag) << b.name << " after a second press";
    }
}

// The look area and the buttons share one part of the screen, so a finger that lands on a button
// must not turn the view as well.
TEST_F(ShippedPlayer, TheLookAreaTakesFreeFingersAndTheInteractButtonWaits) {
    auto* interaction = player->GetComponent<PlayerInteraction>();
    ASSERT_TRUE(interaction->interactButton);
    EXPECT_FALSE(interaction->interactButton->Object().ActiveSelf()) << "nothing targeted at start";
    auto* look = player->GetComponent<CameraLook>();
    Touch(InputEvent::Kind::TouchDown, 3, {1300, 700});
    Touch(InputEvent::Kind::TouchDown, 4, {1500, 160});  // on the sprint button
    // The look keeps its finger ids as strings. Finger 3 landed on free space and is listed, while
    // finger 4 went to the sprint button and is missing from the list.
    EXPECT_EQ(look->m_AvailableTouchesId, std::vector<std::string>{"3"});
    const glm::vec3 before = player->GetTransform().Forward();
    // Moves the free finger 100 sideways. The comparison asks only that the player's heading
    // changed, so it does not depend on the sensitivity set in the prefab.
    Touch(InputEvent::Kind::TouchMove, 3, {1400, 700});
    EXPECT_NE(player->GetTransform().Forward(), before);
}

// The player prefab with its references taken away in the scene: each component skips or
// reports what it misses, and the frame goes on.
TEST_F(ShippedPlayer, ASceneThatUnwiresThePlayerStillRuns) {
    // The scene text lays overrides on the prefab: a null clears a reference the prefab had wired,
    // and the id "player/camera" reaches the camera child inside it to change its tag. The scene
    // has a floor of its own, so the player has ground to run on.
    SceneManager::RegisterBuiltinScene("Unwired", [](World& w, Scene& s, std::string& error) {
        return SceneFile::BuildFromText(R"({ "format": "locura-scene/1", "objects": [
            { "id": "floor", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [ { "type": "BoxCollider" } ] },
            { "id": "player", "prefab": "prefabs/Player", "components": [
                { "type": "MovementController", "m_Joystick": null, "staminaLevel": null },
                { "type": "PlayerInteraction", "interactButton": null },
                { "type": "CameraLook", "rightHalfScreenTransform": null } ] },
            { "id": "player/camera", "tag": "" } ] })",
                                        "Unwired", SceneManager::ContentDir(), w, s, error);
    });
    // The error counts below must cover the unwired scene alone, not what TestRoom logged.
    log.Clear();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Unwired")) << log.Dump();
    SceneObject* unwired = world.FindWithTag("Player");
    ASSERT_NE(unwired, nullptr);
    MovementController* controller = unwired->GetComponent<MovementController>();
    StepFrames(2);
    // The same drag that gave full forward in TestRoom, and then a look drag by finger 1. With the
    // references gone, neither may crash or reach the player.
    Touch(InputEvent::Kind::TouchDown, 0, {260, 260});
    Touch(InputEvent::Kind::TouchMove, 0, {260, 410});
    Touch(InputEvent::Kind::TouchDown, 1, {1300, 700});
    Touch(InputEvent::Kind::TouchMove, 1, {1400, 800});
    // Set directly on the component, because this scene has no sprint button to press.
    controller->Input_Sprint = true;
    StepFrames(30);
    // Exactly one report, although 36 frames have run since the load: the missing camera is logged
    // once and not on every frame.
    EXPECT_EQ(log.Count(LogLevel::Error, "CameraLook: no main camera found"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1) << log.Dump();
    EXPECT_GT(unwired->GetTransform().Position().z, 0.1f) << "sprint alone still runs ahead";
    // Running straight along z also shows that finger 1's drag did not turn the player.
    EXPECT_NEAR(unwired->GetTransform().Position().x, 0, 1e-4);
    // Without its screen area the look adopts no finger, so the one still held down is not in the
    // list.
    EXPECT_TRUE(unwired->GetComponent<CameraLook>()->m_AvailableTouchesId.empty());
}

} // namespace
} // namespace locura::test
