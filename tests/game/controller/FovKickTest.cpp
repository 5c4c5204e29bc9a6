/*
 * Measures how the camera's field of view follows the mover's sprint and crouch flags. The rig
 * sets the view to 60 before adding the kick, so that is the original it widens from. Tests then
 * write the flags directly and advance in whole physics steps, which makes 50 steps one second.
 */
#include "game/controller/FovKick.h"

#include "engine/render/Camera.h"
#include "tests/game/controller/PlayerFixture.h"

namespace locura::test {
namespace {

class Fov : public PlayerRig {
protected:
    FovKick* kick = nullptr;
    Camera* camera = nullptr;

    void SetUp() override {
        PlayerRig::SetUp();
        camera = cameraObject->GetComponent<Camera>();
        camera->fieldOfView = 60;
        kick = body->AddComponent<FovKick>();
        StepFrames(1);
    }
    /// Frames of exactly one physics step each.
    void Steps(int count) { StepFrames(count, Time::kPhysicsStep); }
};

TEST_F(Fov, SprintWidensTheViewAtAmountOverDelay) {
    EXPECT_EQ(kick->m_OriginalFov, 60);
    mover->Input_Sprint = true;
    Steps(25);  // half a second
    EXPECT_NEAR(camera->fieldOfView, 65, 1e-3);
    // Only 25 more steps are needed to reach 70, so the surplus shows that the view stops there.
    Steps(40);
    EXPECT_EQ(camera->fieldOfView, 70) << "held at the original plus the amount";
    mover->Input_Sprint = false;
    Steps(25);
    EXPECT_NEAR(camera->fieldOfView, 65, 1e-3);
    Steps(40);
    EXPECT_EQ(camera->fieldOfView, 60);
}

TEST_F(Fov, CrouchingNarrowsItEvenWhileSprinting) {
    mover->Input_Sprint = true;
    Steps(50);
    mover->Input_Crouch = true;
    Steps(25);
    EXPECT_NEAR(camera->fieldOfView, 65, 1e-3);
}

TEST_F(Fov, ItReadsTheSprintFlagNotStamina) {
    mover->UseStamina(100);
    mover->restoringStamina = 0;
    mover->Input_Sprint = true;
    Steps(60);
    EXPECT_EQ(camera->fieldOfView, 70);
    EXPECT_FALSE(mover->IsRunning());
}

// The comfort switch: with the kick off sprinting never widens the view, and a kick under way
// narrows back at the usual rate.
TEST_F(Fov, WithTheKickOffTheViewStaysAsItWas) {
    mover->Input_Sprint = true;
    Steps(25);
    kick->m_Kick = false;
    Steps(12);
    // Twelve steps of 0.02 s at 10 degrees per second take 2.4 off the 65 reached before.
    EXPECT_NEAR(camera->fieldOfView, 62.6f, 1e-3);
    Steps(60);
    EXPECT_EQ(camera->fieldOfView, 60);
    kick->m_Kick = true;
    Steps(25);
    EXPECT_NEAR(camera->fieldOfView, 65, 1e-3) << "back on, it widens again";
}

TEST_F(Fov, TuningChangesTheRateAndTheReach) {
    kick->m_Ammount = 20;
    kick->m_Delay = 2;
    mover->Input_Sprint = true;
    Steps(50);
    // 20 degrees over 2 s is still 10 per second, so one second gives 70; only the later stop at
    // 80 shows the larger amount.
    EXPECT_NEAR(camera->fieldOfView, 70, 1e-3);
    Steps(100);
    EXPECT_EQ(camera->fieldOfView, 80);
}

} // namespace
} // namespace locura::test
