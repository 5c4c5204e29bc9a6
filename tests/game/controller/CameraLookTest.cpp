/*
 * Drives the look control with queued touch and mouse events and checks which pointers it tracks
 * and how far they turn the view. A press is tracked only if it starts inside the look area and
 * not over an interface element; the movement of tracked pointers is then gathered in a pixel
 * delta, filtered by the touch mode. Once per frame that delta, scaled by sensitivity, inversion
 * and frame time, turns the body sideways and tilts the camera. Mode and inversion take effect on
 * the first frame or through OnChangeSettings, so tests set them before they start the look.
 */
#include "game/controller/CameraLook.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/controller/PlayerFixture.h"
#include "tests/support/InputEvents.h"

#include <string>
#include <vector>

namespace locura::test {
namespace {

using Ids = std::vector<std::string>;
constexpr float kDt = 1.0f / 60.0f;  // the fixture's frame time

// A player with a camera, a look area over the right half of the screen and one button inside that
// area. A press on the button is therefore refused because of the button, not because of where it
// lies.
class Look : public PlayerRig {
protected:
    static constexpr glm::vec2 kA{1200, 400};
    static constexpr glm::vec2 kB{1400, 400};
    static constexpr glm::vec2 kOnButton{1700, 900};
    static constexpr glm::vec2 kLeftHalf{300, 800};

    CameraLook* look = nullptr;

    void SetUp() override {
        PlayerRig::SetUp();
        RectTransform* area = MakeRect("LookArea", {0, 0}, {0, 0}, {0.5f, 0.5f});
        // Anchored from the middle to the right edge over the full height, so the area follows the
        // canvas size instead of holding fixed pixels.
        area->anchorMin = {0.5f, 0};
        area->anchorMax = {1, 1};
        MakeImage("InteractButton", {1600, 800}, {200, 200});
        look = body->AddComponent<CameraLook>();
        look->rightHalfScreenTransform = area;
    }
    // The first frame makes the look adopt its mode. Writing the mode field after this call
    // changes nothing until OnChangeSettings runs.
    void Start(TouchDetectMode mode) {
        look->m_TouchDetectMode = mode;
        StepFrames(1);
    }
    /// Moves both fingers by their own offsets within one frame.
    void MoveBoth(glm::vec2 a, glm::vec2 b) {
        Queue(InputEvent::Kind::TouchMove, 0, a);
        Queue(InputEvent::Kind::TouchMove, 1, b);
        StepFrames(1);
    }
    glm::vec3 BodyForward() const { return body->GetTransform().Forward(); }
    glm::vec3 CameraForward() const { return cameraObject->GetTransform().Forward(); }
};

struct ModeCase {
    TouchDetectMode mode;
    float turnPixels;  // finger 0 moves 10 px right, finger 1 40 px in the same frame
    // Ids still listed after finger 0 or finger 1 is lifted, in the order the fingers came down.
    // The list holds finger numbers as text.
    Ids afterLiftingFirst, afterLiftingSecond;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << EnumName(c.mode); }
};

class LookModes : public Look, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LookModes, TheModePicksTheFingersThatTurn) {
    Start(GetParam().mode);
    Down(0, kA);
    Down(1, kB);
    EXPECT_EQ(look->m_AvailableTouchesId, (Ids{"0", "1"}));
    MoveBoth(kA + glm::vec2(10, 0), kB + glm::vec2(40, 0));
    // The rotation is pixels times frame time: 10 / 60 = 0.167 degrees for the first finger alone,
    // 40 / 60 = 0.667 for the last alone, and 50 / 60 = 0.833 for both.
    EXPECT_NEAR(look->m_HorizontalRot, GetParam().turnPixels * kDt, 1e-5);
}

TEST_P(LookModes, LiftingAFingerFollowsTheRemovalRule) {
    for (int lifted : {0, 1}) {
        Start(GetParam().mode);
        // Each round starts from an empty list, whatever the lifts of the round before left in it.
        look->m_AvailableTouchesId.clear();
        Down(0, kA);
        Down(1, kB);
        Up(lifted, lifted == 0 ? kA : kB);
        EXPECT_EQ(look->m_AvailableTouchesId, lifted == 0 ? GetParam().afterLiftingFirst : GetParam().afterLiftingSecond)
            << "lifted finger " << lifted;
        // Lifts the remaining finger too, so that both presses of the next round are new touches.
        Up(1 - lifted, lifted == 0 ? kB : kA);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LookModes,
    ::testing::Values(
        ModeCase{TouchDetectMode::FirstTouch, 10, {"1"}, {"0"}},
        // The newest finger's lift removes the oldest id.
        ModeCase{TouchDetectMode::LastTouch, 40, {"1"}, {"1"}},
        ModeCase{TouchDetectMode::All, 50, {"1"}, {"1"}}));

// Sideways movement goes to the body and vertical movement to the camera, which keeps walking
// directions level. At the default sensitivity, 300 px upwards make 300 / 60 = 5 degrees of tilt.
TEST_F(Look, ADragTurnsTheBodyAndTiltsTheCamera) {
    Start(TouchDetectMode::FirstTouch);
    Down(0, kA);
    Move(0, kA + glm::vec2(600, 0));  // 600 px x 1/60 s = 10 degrees to the right
    const glm::vec3 f = BodyForward();
    EXPECT_NEAR(f.x, std::sin(glm::radians(10.0f)), 1e-4);
    EXPECT_NEAR(f.z, std::cos(glm::radians(10.0f)), 1e-4);
    EXPECT_NEAR(f.y, 0, 1e-5);
    Move(0, kA + glm::vec2(600, 300));  // 5 degrees above the horizon
    EXPECT_NEAR(look->m_VerticalRot, 5, 1e-4);
    EXPECT_NEAR(CameraForward().y, std::sin(glm::radians(5.0f)), 1e-4);
    EXPECT_NEAR(BodyForward().y, 0, 1e-5) << "the body never tilts";
    // Moving to the same point gives a zero delta. The tilt is a running angle, so it stays at 5
    // instead of falling back to 0.
    Move(0, kA + glm::vec2(600, 300));
    EXPECT_NEAR(look->m_VerticalRot, 5, 1e-4) << "a still finger holds the view";
}

TEST_F(Look, TiltStopsAtTheClamps) {
    look->SetSensitivity_Y(1000);  // 100 px a frame tilts by over 1000 degrees
    Start(TouchDetectMode::FirstTouch);
    Down(0, kA);
    // 100 px x 1/60 s x 1000 is about 1667 degrees, cut to 90. The next move covers 200 px
    // downwards, about 3333 degrees, and lands on the lower clamp.
    Move(0, kA + glm::vec2(0, 100));
    EXPECT_EQ(look->m_VerticalRot, 90);
    EXPECT_NEAR(CameraForward().y, 1, 1e-5);
    Move(0, kA + glm::vec2(0, -100));
    EXPECT_EQ(look->m_VerticalRot, -90);
    EXPECT_NEAR(CameraForward().y, -1, 1e-5);
    // The clamp is read when the view turns, so a new limit applies without OnChangeSettings.
    look->m_TopClamp = 30;
    Move(0, kA + glm::vec2(0, 100));
    EXPECT_EQ(look->m_VerticalRot, 30);
}

TEST_F(Look, AFingerThatStartsOnAButtonNeverTurns) {
    Start(TouchDetectMode::All);
    Down(0, kOnButton);
    // The drag leaves the button for an open part of the look area. The finger stays ignored,
    // because only its starting point counts.
    Move(0, kOnButton + glm::vec2(-300, 0));
    EXPECT_TRUE(look->m_AvailableTouchesId.empty());
    EXPECT_EQ(look->m_HorizontalRot, 0);
    EXPECT_NEAR(BodyForward().z, 1, 1e-6);
}

TEST_F(Look, TheLookAreaDecidesWhereFingersStartAndEnd) {
    Start(TouchDetectMode::All);
    Down(0, kLeftHalf);
    Move(0, kA);
    // This movement lies wholly inside the area, so a finger adopted on entering it would turn the
    // view here.
    Move(0, kA + glm::vec2(100, 0));
    EXPECT_TRUE(look->m_AvailableTouchesId.empty()) << "a finger that started outside is ignored for its life";
    EXPECT_EQ(look->m_HorizontalRot, 0);
    Up(0, kA + glm::vec2(100, 0));

    Down(1, kB);
    // Leaving the area does not end the tracking; the test is where the finger is at the moment it
    // lifts.
    Move(1, kLeftHalf);
    Up(1, kLeftHalf);
    EXPECT_EQ(look->m_AvailableTouchesId, Ids{"1"}) << "a tracked finger lifted outside stays in the list";
}

TEST_F(Look, TheTouchLimitAllowsOneFingerPastIt) {
    look->m_TouchLimit = 1;
    Start(TouchDetectMode::All);
    Down(0, kA);
    Down(1, kB);
    // With a limit of 1, the second finger is accepted because one tracked finger is not yet past
    // the limit. The third finds two and is refused.
    Down(2, kB + glm::vec2(100, 0));
    EXPECT_EQ(look->m_AvailableTouchesId, (Ids{"0", "1"}));
}

struct SetModeCase {
    int value;
    TouchDetectMode mode;
};

class LookSetMode : public Look, public ::testing::WithParamInterface<SetModeCase> {};

TEST_P(LookSetMode, ValuesCountDownFromAll) {
    // Values outside 0 to 2 end on LastTouch, which is also the mode set here beforehand.
    look->m_TouchDetectMode = TouchDetectMode::LastTouch;
    look->SetMode(GetParam().value);
    EXPECT_EQ(look->m_TouchDetectMode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Table, LookSetMode,
                         ::testing::Values(SetModeCase{0, TouchDetectMode::All}, SetModeCase{1, TouchDetectMode::LastTouch},
                                           SetModeCase{2, TouchDetectMode::FirstTouch},
                                           SetModeCase{3, TouchDetectMode::LastTouch},
                                           SetModeCase{-1, TouchDetectMode::LastTouch}));

TEST_F(Look, SettingsApplyOnlyThroughOnChangeSettings) {
    Start(TouchDetectMode::FirstTouch);
    look->SetMode(0);
    // The look has already started, so both this and the new mode wait for OnChangeSettings; the
    // first move still counts finger 0 alone and turns right.
    look->m_InvertX = true;
    Down(0, kA);
    Down(1, kB);
    MoveBoth(kA + glm::vec2(10, 0), kB + glm::vec2(40, 0));
    EXPECT_NEAR(look->m_HorizontalRot, 10 * kDt, 1e-5) << "the old predicate and factors stay";
    look->OnChangeSettings();
    EXPECT_EQ(look->invertX, -1);
    EXPECT_EQ(look->invertY, 1);
    MoveBoth(kA + glm::vec2(20, 0), kB + glm::vec2(80, 0));
    // Since the last move the fingers went 10 and 40 px further, and with X inverted that gives
    // -50. The value is this frame's turn, not a total, which would be 10 - 50 = -40.
    EXPECT_NEAR(look->m_HorizontalRot, -50 * kDt, 1e-5);
}

TEST_F(Look, SensitivityScalesEachAxis) {
    look->SetSensitivity_X(2);
    look->SetSensitivity_Y(0.5f);
    EXPECT_EQ(look->m_Sensitivity, glm::vec2(2, 0.5f));
    Start(TouchDetectMode::FirstTouch);
    Down(0, kA);
    Move(0, kA + glm::vec2(60, 60));
    // 60 px x 2 / 60 = 2 degrees sideways, and 60 px x 0.5 / 60 = 0.5 degrees of tilt.
    EXPECT_NEAR(look->m_HorizontalRot, 120 * kDt, 1e-5);
    EXPECT_NEAR(look->m_VerticalRot, 30 * kDt, 1e-5);
}

TEST_F(Look, SwitchedOffItTracksNothingAndHoldsStill) {
    Start(TouchDetectMode::FirstTouch);
    // Switched off before the press, so the finger is not even listed, and the later drag has no
    // pointer to read from.
    look->SetCanLook(false);
    Down(0, kA);
    Move(0, kA + glm::vec2(300, 300));
    EXPECT_TRUE(look->m_AvailableTouchesId.empty());
    EXPECT_NEAR(BodyForward().z, 1, 1e-6);
    EXPECT_EQ(look->m_VerticalRot, 0);
}

// Another component's per-frame work lands in the same frame's turn.
struct DragFeeder : Component {
    CameraLook* look = nullptr;
    // Adds to the delta as a tracked finger would, but from another object's frame callback.
    void OnFrame() override { look->delta += glm::vec2(60, 0); }
};

TEST_F(Look, TurningFollowsTheFramesOtherWork) {
    Start(TouchDetectMode::FirstTouch);
    // The feeder is created after the look, yet its pixels count in the same frame, so the turn
    // has to run after the frame callbacks.
    Make("Feeder")->AddComponent<DragFeeder>()->look = look;
    StepFrames(1);
    EXPECT_NEAR(look->m_HorizontalRot, 60 * kDt, 1e-5);
    // The delta is emptied once used; otherwise the same 60 px would turn the view again in the
    // next frame.
    EXPECT_EQ(look->delta, glm::vec2(0));
}

TEST_F(Look, WithoutAMainCameraTheBodyStillTurns) {
    // The main camera is found by its tag. Clearing it before the first frame leaves the look
    // without a camera from the start.
    cameraObject->SetTag("");
    Start(TouchDetectMode::FirstTouch);
    EXPECT_EQ(log.Count(LogLevel::Error, "CameraLook: no main camera found"), 1) << log.Dump();
    Down(0, kA);
    Move(0, kA + glm::vec2(600, 600));
    EXPECT_NEAR(BodyForward().x, std::sin(glm::radians(10.0f)), 1e-4);
    EXPECT_EQ(cameraObject->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0)) << "the tilt is skipped";
}

class LookWithoutInterface : public TestWorld {};

TEST_F(LookWithoutInterface, NoEventSystemMeansNoFingerIsTracked) {
    SceneObject* body = Make("Player");
    SceneObject* camera = Make("Camera");
    camera->SetTag(Camera::kMainCameraTag);
    camera->SetParent(body, false);
    camera->AddComponent<Camera>();
    CameraLook* look = body->AddComponent<CameraLook>();
    SceneObject* areaObject = Make("LookArea");
    RectTransform* area = areaObject->AddComponent<RectTransform>();
    // Large enough to contain the presses below, so the missing event system is the only reason to
    // refuse them.
    area->sizeDelta = {4000, 4000};
    look->rightHalfScreenTransform = area;
    StepFrames(1);
    for (int finger : {0, 1}) {
        // Two fingers go down one after the other, yet the error is expected once, so a repeated
        // press must not log it again.
        Input::QueueEvent(TouchEvent(InputEvent::Kind::TouchDown, finger, {1500, 500}));
        StepFrames(2);
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "CameraLook: the scene has no EventSystem"), 1) << log.Dump();
    EXPECT_TRUE(look->m_AvailableTouchesId.empty());
}

// The look finds the event system when a finger needs it, not once on its first frame: the
// scene's only canvas may start inactive and create it later.
TEST_F(LookWithoutInterface, ACanvasSwitchedOnAfterTheFirstFrameLetsTheLookStart) {
    SceneObject* canvasObject = Make("Canvas");
    // Switched off before the Canvas is added, so that the canvas cannot create the event system
    // yet.
    canvasObject->Deactivate();
    canvasObject->AddComponent<Canvas>();
    SceneObject* areaObject = Make("LookArea");
    areaObject->SetParent(canvasObject, false);
    RectTransform* area = areaObject->AddComponent<RectTransform>();
    area->anchorMin = {0.5f, 0};
    area->anchorMax = {1, 1};
    SceneObject* body = Make("Player");
    CameraLook* look = body->AddComponent<CameraLook>();
    look->rightHalfScreenTransform = area;
    StepFrames(1);
    ASSERT_EQ(EventSystem::Current(), nullptr) << "no canvas has made one yet";
    canvasObject->Activate();
    // No frame passes between switching the canvas on and this press, so the event system must be
    // usable in the very frame the finger lands.
    Input::QueueEvent(TouchEvent(InputEvent::Kind::TouchDown, 0, {1200, 400}));
    StepFrames(1);
    Input::QueueEvent(TouchEvent(InputEvent::Kind::TouchMove, 0, {1800, 400}));  // 600 px x 1/60 s
    StepFrames(1);
    EXPECT_NEAR(body->GetTransform().Forward().x, std::sin(glm::radians(10.0f)), 1e-4);
    // This scene has no camera either, which the look reports as an error of its own, so only
    // messages about the event system are counted.
    EXPECT_EQ(log.Count(LogLevel::Error, "EventSystem"), 0) << log.Dump();
}

// The left mouse button drags the view as a finger does: same turn per pixel, same refusal
// to start over an interface element or outside the look area; other buttons do nothing.
struct MouseCase {
    std::string name;
    int button;
    glm::vec2 from;
    // Zero marks the cases in which the press must be refused.
    float degreesRight;
    friend void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }
};

class MouseLook : public Look, public ::testing::WithParamInterface<MouseCase> {
protected:
    // Steps a frame for each event, so press, drag and release are seen in separate frames.
    void Mouse(InputEvent::Kind kind, int button, glm::vec2 at) {
        Input::QueueEvent(MouseEvent(kind, button, at));
        StepFrames(1);
    }
};

TEST_P(MouseLook, ALeftDragOnTheLookAreaTurnsLikeAFinger) {
    const MouseCase& c = GetParam();
    Start(TouchDetectMode::FirstTouch);
    // Brings the pointer to its starting point before the press, so only the 600 px moved with the
    // button down can turn the view.
    Mouse(InputEvent::Kind::MouseMove, c.button, c.from);
    Mouse(InputEvent::Kind::MouseDown, c.button, c.from);
    Mouse(InputEvent::Kind::MouseMove, c.button, c.from + glm::vec2(600, 0));  // 600 px x 1/60 s
    EXPECT_NEAR(BodyForward().x, std::sin(glm::radians(c.degreesRight)), 1e-4);
    Mouse(InputEvent::Kind::MouseUp, c.button, c.from + glm::vec2(600, 0));
    EXPECT_TRUE(look->m_AvailableTouchesId.empty()) << "letting go ends the drag";
    // Another 600 px with no button held; had the drag gone on, the body would have reached 20
    // degrees.
    Mouse(InputEvent::Kind::MouseMove, c.button, c.from + glm::vec2(1200, 0));
    EXPECT_NEAR(BodyForward().x, std::sin(glm::radians(c.degreesRight)), 1e-4) << "a free mouse does not turn";
}

// The right button case starts at the same point as the first one, so the button alone accounts
// for the different result.
INSTANTIATE_TEST_SUITE_P(Table, MouseLook,
                         ::testing::Values(MouseCase{"LeftOnTheLookArea", 0, {1000, 400}, 10},
                                           MouseCase{"OverAButton", 0, {1650, 850}, 0},
                                           MouseCase{"OnTheLeftHalf", 0, {300, 800}, 0},
                                           MouseCase{"RightButton", 1, {1000, 400}, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Look, AFingerAndTheMouseAreTwoPointers) {
    Start(TouchDetectMode::All);
    Down(0, kA);
    Input::QueueEvent(MouseEvent(InputEvent::Kind::MouseMove, 0, kB));
    Input::QueueEvent(MouseEvent(InputEvent::Kind::MouseDown, 0, kB));
    StepFrames(1);
    // The mouse is listed as "-1", which cannot clash with the fingers, numbered from 0.
    EXPECT_EQ(look->m_AvailableTouchesId, (Ids{"0", "-1"}));
    Queue(InputEvent::Kind::TouchMove, 0, kA + glm::vec2(10, 0));
    Input::QueueEvent(MouseEvent(InputEvent::Kind::MouseMove, 0, kB + glm::vec2(40, 0)));
    StepFrames(1);
    // 10 px from the finger and 40 px from the mouse arrive in one frame. Counting either of them
    // twice would give 60 or 90 instead of 50.
    EXPECT_NEAR(look->m_HorizontalRot, 50 * kDt, 1e-5) << "each pointer counted once";
}

} // namespace
} // namespace locura::test
