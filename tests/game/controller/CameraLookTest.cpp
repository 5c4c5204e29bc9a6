#include "game/controller/CameraLook.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "tests/game/controller/PlayerRig.h"

#include <string>
#include <vector>

namespace locura::test {
namespace {

using Ids = std::vector<std::string>;
constexpr float kDt = 1.0f / 60.0f;  // the fixture's frame time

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
        area->anchorMin = {0.5f, 0};
        area->anchorMax = {1, 1};
        MakeImage("InteractButton", {1600, 800}, {200, 200});
        look = body->AddComponent<CameraLook>();
        look->rightHalfScreenTransform = area;
    }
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
    EXPECT_NEAR(look->m_HorizontalRot, GetParam().turnPixels * kDt, 1e-5);
}

TEST_P(LookModes, LiftingAFingerFollowsTheRemovalRule) {
    for (int lifted : {0, 1}) {
        Start(GetParam().mode);
        look->m_AvailableTouchesId.clear();
        Down(0, kA);
        Down(1, kB);
        Up(lifted, lifted == 0 ? kA : kB);
        EXPECT_EQ(look->m_AvailableTouchesId, lifted == 0 ? GetParam().afterLiftingFirst : GetParam().afterLiftingSecond)
            << "lifted finger " << lifted;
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
    Move(0, kA + glm::vec2(600, 300));
    EXPECT_NEAR(look->m_VerticalRot, 5, 1e-4) << "a still finger holds the view";
}

TEST_F(Look, TiltStopsAtTheClamps) {
    look->SetSensitivity_Y(1000);  // 100 px a frame tilts by over 1000 degrees
    Start(TouchDetectMode::FirstTouch);
    Down(0, kA);
    Move(0, kA + glm::vec2(0, 100));
    EXPECT_EQ(look->m_VerticalRot, 90);
    EXPECT_NEAR(CameraForward().y, 1, 1e-5);
    Move(0, kA + glm::vec2(0, -100));
    EXPECT_EQ(look->m_VerticalRot, -90);
    EXPECT_NEAR(CameraForward().y, -1, 1e-5);
    look->m_TopClamp = 30;
    Move(0, kA + glm::vec2(0, 100));
    EXPECT_EQ(look->m_VerticalRot, 30);
}

TEST_F(Look, AFingerThatStartsOnAButtonNeverTurns) {
    Start(TouchDetectMode::All);
    Down(0, kOnButton);
    Move(0, kOnButton + glm::vec2(-300, 0));
    EXPECT_TRUE(look->m_AvailableTouchesId.empty());
    EXPECT_EQ(look->m_HorizontalRot, 0);
    EXPECT_NEAR(BodyForward().z, 1, 1e-6);
}

TEST_F(Look, TheLookAreaDecidesWhereFingersStartAndEnd) {
    Start(TouchDetectMode::All);
    Down(0, kLeftHalf);
    Move(0, kA);
    Move(0, kA + glm::vec2(100, 0));
    EXPECT_TRUE(look->m_AvailableTouchesId.empty()) << "a finger that started outside is ignored for its life";
    EXPECT_EQ(look->m_HorizontalRot, 0);
    Up(0, kA + glm::vec2(100, 0));

    Down(1, kB);
    Move(1, kLeftHalf);
    Up(1, kLeftHalf);
    EXPECT_EQ(look->m_AvailableTouchesId, Ids{"1"}) << "a tracked finger lifted outside stays in the list";
}

TEST_F(Look, TheTouchLimitAllowsOneFingerPastIt) {
    look->m_TouchLimit = 1;
    Start(TouchDetectMode::All);
    Down(0, kA);
    Down(1, kB);
    Down(2, kB + glm::vec2(100, 0));
    EXPECT_EQ(look->m_AvailableTouchesId, (Ids{"0", "1"}));
}

struct SetModeCase {
    int value;
    TouchDetectMode mode;
};

class LookSetMode : public Look, public ::testing::WithParamInterface<SetModeCase> {};

TEST_P(LookSetMode, ValuesCountDownFromAll) {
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
    look->m_InvertX = true;
    Down(0, kA);
    Down(1, kB);
    MoveBoth(kA + glm::vec2(10, 0), kB + glm::vec2(40, 0));
    EXPECT_NEAR(look->m_HorizontalRot, 10 * kDt, 1e-5) << "the old predicate and factors stay";
    look->OnChangeSettings();
    EXPECT_EQ(look->invertX, -1);
    EXPECT_EQ(look->invertY, 1);
    MoveBoth(kA + glm::vec2(20, 0), kB + glm::vec2(80, 0));
    EXPECT_NEAR(look->m_HorizontalRot, -50 * kDt, 1e-5);
}

TEST_F(Look, SensitivityScalesEachAxis) {
    look->SetSensitivity_X(2);
    look->SetSensitivity_Y(0.5f);
    EXPECT_EQ(look->m_Sensitivity, glm::vec2(2, 0.5f));
    Start(TouchDetectMode::FirstTouch);
    Down(0, kA);
    Move(0, kA + glm::vec2(60, 60));
    EXPECT_NEAR(look->m_HorizontalRot, 120 * kDt, 1e-5);
    EXPECT_NEAR(look->m_VerticalRot, 30 * kDt, 1e-5);
}

TEST_F(Look, SwitchedOffItTracksNothingAndHoldsStill) {
    Start(TouchDetectMode::FirstTouch);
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
    void OnFrame() override { look->delta += glm::vec2(60, 0); }
};

TEST_F(Look, TurningFollowsTheFramesOtherWork) {
    Start(TouchDetectMode::FirstTouch);
    Make("Feeder")->AddComponent<DragFeeder>()->look = look;
    StepFrames(1);
    EXPECT_NEAR(look->m_HorizontalRot, 60 * kDt, 1e-5);
    EXPECT_EQ(look->delta, glm::vec2(0));
}

TEST_F(Look, WithoutAMainCameraTheBodyStillTurns) {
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
    StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "CameraLook: the scene has no EventSystem"), 1) << log.Dump();
    InputEvent down;
    down.kind = InputEvent::Kind::TouchDown;
    down.x = 1500;
    down.y = 500;
    Input::QueueEvent(down);
    StepFrames(2);
    EXPECT_TRUE(look->m_AvailableTouchesId.empty());
}

} // namespace
} // namespace locura::test
