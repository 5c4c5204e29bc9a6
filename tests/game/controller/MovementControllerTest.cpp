/*
 * Steps a player rig through simulated time and checks how the movement controller turns input
 * into motion. Tests write the input flags on the mover or send keys, which reach it as flags or
 * through the joystick, and then read the capsule's velocity, the feet, the body's scale and the
 * camera animator's flags. Most tests settle on the floor first, since the rig starts without a
 * frame having run. Speeds approach their target at the acceleration, so tests that want the final
 * speed at once raise it to 1000.
 */
#include "game/controller/MovementController.h"

#include "engine/agents/FootstepPlayer.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "tests/game/controller/PlayerFixture.h"

#include <cmath>
#include <string>

namespace locura::test {
namespace {

class Movement : public PlayerRig {
protected:
    /// Steps until the body stands on the floor.
    void Settle() { StepFrames(30); }
};

// One combination of inputs and the speed it should give. Walking is 1, running 3 and crouching
// 0.5.
struct SpeedCase {
    std::string name;
    float maxStamina;
    bool crouch, sprint, forwardKey;
    float speed;  // along +Z, the body's forward
    bool running;
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
};

class MovementSpeeds : public Movement, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(MovementSpeeds, InputsPickTheSpeed) {
    const SpeedCase& c = GetParam();
    // A maximum of 0 keeps the meter empty for the whole case, since there is nothing to refill up
    // to.
    mover->maxStamina = c.maxStamina;
    mover->m_Acceleration = 1000;  // reach the target speed at once
    Settle();
    mover->Input_Crouch = c.crouch;
    mover->Input_Sprint = c.sprint;
    if (c.forwardKey) Press("W");
    StepFrames(20);
    const glm::vec3 velocity = capsule->Velocity();
    EXPECT_NEAR(velocity.z, c.speed, 1e-3);
    EXPECT_NEAR(velocity.x, 0, 1e-4);
    EXPECT_NEAR(mover->GetCurrentSpeed(), c.speed, 1e-3);
    EXPECT_EQ(mover->IsWalking(), c.speed > 0);
    EXPECT_EQ(mover->IsRunning(), c.running);
    EXPECT_EQ(bob->GetBool("IsWalking"), c.speed > 0);
    EXPECT_EQ(bob->GetBool("IsRunning"), c.running);
}

// Sprint moves the body ahead even without a direction key, but only with stamina left. The
// running flag follows sprint and stamina and not the speed, so a crouched sprint at 0.5 still
// counts as running. An empty meter cancels the crouch too, which is why the last row walks at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, MovementSpeeds,
    ::testing::Values(SpeedCase{"Idle", 10, false, false, false, 0, false},
                      SpeedCase{"Walk", 10, false, false, true, 1, false},
                      SpeedCase{"Run", 10, false, true, true, 3, true},
                      SpeedCase{"SprintAloneRunsAhead", 10, false, true, false, 3, true},
                      SpeedCase{"CrouchBeatsSprint", 10, true, true, true, 0.5f, true},
                      SpeedCase{"CrouchedSprintCreepsAhead", 10, true, true, false, 0.5f, true},
                      SpeedCase{"EmptyStaminaWalks", 0, false, true, true, 1, false},
                      SpeedCase{"EmptyStaminaNoAutoRun", 0, false, true, false, 0, false},
                      SpeedCase{"EmptyStaminaIgnoresCrouch", 0, true, false, true, 1, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(Movement, VelocityApproachesItsTargetAtTheAcceleration) {
    Settle();
    Press("W");
    StepSeconds(0.5);
    // The acceleration is 1 per second, so half a second of holding the key gives half the walking
    // speed.
    EXPECT_NEAR(mover->m_MovementDirection.z, 0.5f, 0.02f);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(mover->m_MovementDirection.z, 1) << "snaps onto the walking speed";
    Press("D");
    // Press steps a single frame, which adds about 1/60, or 0.017.
    EXPECT_LT(mover->m_MovementDirection.x, 0.02f) << "sideways speed grows at the same rate";
}

TEST_F(Movement, SprintDrainsAfterTheStartDelayAndRestingRefills) {
    Settle();  // 0.5 s
    mover->Input_Sprint = true;
    // With the 0.5 s of settling this ends at 2.95 s, just short of the delay.
    StepSeconds(2.45);
    EXPECT_FLOAT_EQ(mover->currentStamina, 10) << "no drain in the scene's first 3 s";
    StepSeconds(2.55);  // 5.5 s in: 2.5 s of draining at 2 per second
    EXPECT_NEAR(mover->currentStamina, 5, 0.05);
    mover->Input_Sprint = false;
    StepSeconds(2);
    // Two seconds of rest bring back 2, so the meter refills at 1 per second, half as fast as it
    // drains.
    EXPECT_NEAR(mover->currentStamina, 7, 0.05);
    Image* bar = MakeImage("StaminaBar", {0, 1000}, {300, 20});
    mover->staminaLevel = bar;
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->FillAmount(), mover->currentStamina / 10);
    StepSeconds(3);
    EXPECT_FLOAT_EQ(mover->currentStamina, 10) << "refills up to the maximum and stops";

    mover->Input_Sprint = true;
    // A full meter of 10 lasts 5 s at 2 per second, so 6 s are enough to empty it.
    StepSeconds(6);
    EXPECT_EQ(mover->currentStamina, 0);
    EXPECT_FALSE(mover->IsRunning());
    StepSeconds(1);
    EXPECT_EQ(mover->currentStamina, 0) << "holding sprint keeps an empty meter empty";
}

TEST_F(Movement, StaminaOperations) {
    Settle();
    mover->UseStamina(4);
    EXPECT_FLOAT_EQ(mover->currentStamina, 6);
    EXPECT_TRUE(mover->HasEnoughStamina(6));
    EXPECT_FALSE(mover->HasEnoughStamina(6.5f));
    mover->UseStamina(50);
    EXPECT_EQ(mover->currentStamina, 0) << "never below zero";
    // A negative amount gives stamina back, and the same limits apply.
    mover->UseStamina(-50);
    EXPECT_EQ(mover->currentStamina, 10) << "never above the maximum";

    mover->UseStamina(5);
    mover->StartRestoringStamina();
    EXPECT_TRUE(mover->isRestoringStamina);
    EXPECT_EQ(mover->timeSinceLastStaminaReduction, 0);
    mover->Input_Sprint = true;
    StepSeconds(1);
    // One second at the refill rate takes 5 to 6 although sprint is held, where draining would
    // have lowered it.
    EXPECT_NEAR(mover->currentStamina, 6, 0.05) << "restoring wins over sprinting";

    mover->UseStamina(1);
    EXPECT_FALSE(mover->isRestoringStamina);
    EXPECT_EQ(mover->timeSinceLastStaminaReduction, 0) << "using stamina while restoring restarts the delay";
    // The use of 1 took the meter from 6 to 5. Waiting 2.5 s stays inside the delay of 3 s, so
    // sprinting has not drained anything yet.
    StepSeconds(2.5);
    EXPECT_NEAR(mover->currentStamina, 5, 0.05) << "sprinting waits out the delay again";
    mover->StopRestoringStamina();
    EXPECT_FALSE(mover->isRestoringStamina);
}

TEST_F(Movement, CrouchScalesTheBodyOverTheDelayAndBack) {
    Settle();
    mover->Input_Crouch = true;
    StepSeconds(0.25);
    // The scale goes from 1 to 0.5 in half a second, so it is halfway, at 0.75, after a quarter.
    EXPECT_NEAR(ScaleY(), 0.75f, 0.02f);
    StepSeconds(0.3);
    EXPECT_EQ(ScaleY(), 0.5f) << "crouch height 1 of a capsule 2 high";
    // Only the height shrinks; the width stays as it was.
    EXPECT_EQ(body->GetTransform().LocalScale().x, 1);
    mover->Input_Crouch = false;
    StepSeconds(0.55);
    EXPECT_EQ(ScaleY(), 1);
}

TEST_F(Movement, ALowCeilingKeepsThePlayerCrouched) {
    Box("LowCeiling", {0, 2, 4}, {4, 1, 4});  // its underside at 1.5
    Settle();
    mover->Input_Crouch = true;
    StepSeconds(0.6);
    // The body has to be crouched before it is moved: standing it is 2 high and would not fit
    // under 1.5, while crouched it is 1 high.
    body->GetTransform().SetPosition(Feet() + glm::vec3(0, 0, 4));
    StepFrames(2);
    mover->Input_Crouch = false;
    StepSeconds(1);
    EXPECT_EQ(ScaleY(), 0.5f);
    EXPECT_TRUE(mover->Input_Crouch) << "the controller forces the crouch flag on";

    // The controller itself turned the flag back on under the ceiling, so leaving does not stand
    // the player up until the flag is cleared once more.
    body->GetTransform().SetPosition(Feet() - glm::vec3(0, 0, 4));
    StepSeconds(1);
    EXPECT_EQ(ScaleY(), 0.5f) << "out in the open the flag still holds until its owner clears it";
    mover->Input_Crouch = false;
    StepSeconds(0.6);
    EXPECT_EQ(ScaleY(), 1);
}

// The ceiling check measures from the feet, so it holds on stairs and upper floors as on the
// ground: a ceiling 1.5 above whatever floor the player crouches on keeps them down.
class CrouchFloors : public Movement, public ::testing::WithParamInterface<float> {};

TEST_P(CrouchFloors, ALowCeilingKeepsThePlayerCrouched) {
    const float floor = GetParam();
    const glm::vec3 spot(10, floor, 10);
    // A raised floor is a box 1 thick with its top at the given height; at height 0 the rig's own
    // floor serves.
    if (floor > 0) Box("RaisedFloor", spot - glm::vec3(0, 0.5f, 0), {4, 1, 4});
    Box("LowCeiling", spot + glm::vec3(0, 2, 0), {4, 1, 4});  // its underside 1.5 above the floor
    Settle();
    mover->Input_Crouch = true;
    StepSeconds(0.6);
    // The body is set down slightly above the floor, and the frames after it let it come to rest
    // there before the crouch is released.
    body->GetTransform().SetPosition(spot + glm::vec3(0, 0.01f, 0));
    StepFrames(10);
    ASSERT_NEAR(Feet().y, floor, 0.05f) << "standing on the floor under the ceiling";
    mover->Input_Crouch = false;
    StepSeconds(1);
    EXPECT_EQ(ScaleY(), 0.5f);
    EXPECT_TRUE(mover->Input_Crouch);
}

INSTANTIATE_TEST_SUITE_P(FloorHeights, CrouchFloors, ::testing::Values(0.0f, 1.0f, 3.5f));

TEST_F(Movement, EmptyStaminaStandsTheCrouchedPlayerUp) {
    // Without this the meter would begin to refill, and the player would no longer count as out of
    // stamina.
    mover->restoringStamina = 0;
    Settle();
    mover->Input_Crouch = true;
    StepSeconds(0.6);
    ASSERT_EQ(ScaleY(), 0.5f);
    mover->UseStamina(10);
    StepSeconds(0.6);
    EXPECT_EQ(ScaleY(), 1);
    // Standing up changes the body only. The flag stays on, unlike under a low ceiling, where the
    // controller writes it.
    EXPECT_TRUE(mover->Input_Crouch);
}

TEST_F(Movement, JumpRisesAndLandsSoftly) {
    mover->m_JumpForce = 5;
    Settle();
    const float ground = Feet().y;
    mover->Input_Jump = true;
    StepFrames(1);
    // The flag has to be cleared by hand, because the controller would otherwise jump again on
    // landing.
    mover->Input_Jump = false;
    float highest = ground;
    bool landed = StepUntil([&] {
        highest = std::max(highest, Feet().y);
        // The body is also grounded before it takes off, so a landing counts only once it has
        // risen more than half a unit.
        return mover->m_IsFloating == false && highest > ground + 0.5f && capsule->IsGrounded();
    }, 200);
    EXPECT_TRUE(landed);
    // The height is the speed squared over twice the gravity: 25 / 20 = 1.25.
    EXPECT_NEAR(highest - ground, 1.25f, 0.1f) << "5 up against a gravity of 10";
    EXPECT_EQ(mover->m_LandMomentum, 2) << "a fall slower than 10 per second is no hard landing";
}

TEST_F(Movement, AJumpFlagLeftOnKeepsJumping) {
    mover->m_JumpForce = 3;
    Settle();
    mover->Input_Jump = true;
    // A take-off is counted when floating turns from false to true, so the many frames of one jump
    // count once. A jump of 3 against a gravity of 10 lasts about 0.6 s, which leaves room for
    // more than three in these 4 s.
    int takeOffs = 0;
    bool wasFloating = false;
    for (int i = 0; i < 240; ++i) {
        StepFrames(1);
        if (mover->m_IsFloating && !wasFloating) ++takeOffs;
        wasFloating = mover->m_IsFloating;
    }
    EXPECT_GE(takeOffs, 3) << "the controller never clears the jump flag";
}

// A fall from a given height, and whether it is fast enough, at over 10 per second, to count as a
// hard landing.
struct FallCase {
    float height;
    bool hard;
};

class MovementLandings : public Movement, public ::testing::WithParamInterface<FallCase> {};

TEST_P(MovementLandings, AHardLandingStopsAndRecoversOverTwoSeconds) {
    Box("Ledge", {20, GetParam().height - 0.5f, 0}, {4, 1, 4});
    body->GetTransform().SetPosition({20, GetParam().height, 0});
    mover->m_Acceleration = 1000;
    StepFrames(10);
    // The ledge is 4 deep and centred on z = 0, so it ends at z = 2.
    body->GetTransform().SetPosition({20, GetParam().height, 2.5f});  // over the edge
    Press("W");
    // The ledge is ground as well, so the feet must also be near the floor before the fall counts
    // as over.
    ASSERT_TRUE(StepUntil([&] { return Feet().y < 0.2f && capsule->IsGrounded(); }, 300));
    StepFrames(2);
    if (!GetParam().hard) {
        EXPECT_EQ(mover->m_LandMomentum, 2);
        EXPECT_NEAR(mover->GetCurrentSpeed(), 1, 1e-3);
        return;
    }
    EXPECT_LT(mover->m_LandMomentum, 0.05f);
    EXPECT_LT(mover->GetCurrentSpeed(), 0.03f);
    StepSeconds(1);
    // Momentum falls to about 0 on impact and climbs by 1 per second back to 2. The speed is
    // scaled by its share of the full value, so a momentum of 1 out of 2 gives half the walking
    // speed.
    EXPECT_NEAR(mover->m_LandMomentum, 1, 0.05f);
    EXPECT_NEAR(mover->GetCurrentSpeed(), 0.5f, 0.03f) << "speed comes back in proportion";
    StepSeconds(1.1);
    EXPECT_EQ(mover->m_LandMomentum, 2);
    EXPECT_NEAR(mover->GetCurrentSpeed(), 1, 1e-3);
}

// 8 units falls at about 12.6 per second at the floor, 2 units at about 6.3.
INSTANTIATE_TEST_SUITE_P(Table, MovementLandings, ::testing::Values(FallCase{8, true}, FallCase{2, false}));

TEST_F(Movement, DisablingStopsAtOnceAndHoldsTheCameraFlags) {
    Settle();
    mover->Input_Sprint = true;
    Press("W");
    StepSeconds(1);
    ASSERT_TRUE(bob->GetBool("IsRunning"));
    mover->DisableMovement();
    EXPECT_EQ(mover->m_MovementDirection, glm::vec3(0));
    const glm::vec3 stopped = Feet();
    StepSeconds(0.5);
    // The key and the sprint flag are still on, so the exact match shows that input is ignored and
    // no speed is left over.
    EXPECT_EQ(Feet(), stopped);
    EXPECT_TRUE(bob->GetBool("IsRunning")) << "the flags keep their last values";
    EXPECT_TRUE(bob->GetBool("IsWalking"));

    mover->EnableMovement();
    StepSeconds(0.5);
    EXPECT_GT(Feet().z, stopped.z);
    // Half a second at 1 per second gives 0.5. A speed kept from before the stop would be higher.
    EXPECT_NEAR(mover->m_MovementDirection.z, 0.5f, 0.05f) << "starting again from standstill";
}

TEST_F(Movement, TheDeadStateOutlastsEnableMovement) {
    Settle();
    Press("W");
    StepSeconds(0.5);
    mover->SetDeadState(true);
    EXPECT_TRUE(mover->IsDead());
    EXPECT_FALSE(mover->isMovementEnabled);
    EXPECT_EQ(mover->m_MovementDirection, glm::vec3(0));
    // Enabling has no effect on a dead player: W is still held, yet the feet stay exactly where
    // they are.
    mover->EnableMovement();
    const glm::vec3 at = Feet();
    StepSeconds(0.5);
    EXPECT_EQ(Feet(), at);
    EXPECT_TRUE(mover->IsDead());
}

TEST_F(Movement, FootstepsAreLouderWhileSprintIsHeld) {
    FootstepPlayer* feet = body->AddComponent<FootstepPlayer>();
    Settle();
    EXPECT_FLOAT_EQ(feet->Volume(), 0.4f);
    mover->Input_Sprint = true;
    StepFrames(1);
    EXPECT_FLOAT_EQ(feet->Volume(), 1.15f);
    // The meter is emptied and kept from refilling, so the player can no longer run while the
    // sprint flag stays on.
    mover->UseStamina(100);
    mover->restoringStamina = 0;
    StepFrames(1);
    EXPECT_FLOAT_EQ(feet->Volume(), 1.15f) << "the flag decides, not stamina";
}

TEST_F(Movement, HeadMovementIsAddedOnce) {
    Settle();
    mover->m_HeadMovement = {0, 0.1f, 0};
    StepFrames(3);
    // The camera rests at 1.7. Adding the offset on each of the three frames would give 2.0, so
    // the controller clears the field once it has been used.
    EXPECT_NEAR(cameraObject->GetTransform().LocalPosition().y, 1.8f, 1e-5);
    EXPECT_EQ(mover->m_HeadMovement, glm::vec3(0));
}

TEST_F(Movement, KeysHoldTheInputFlags) {
    Settle();
    // Pairs a key with the flag it drives; the pointer to member lets one loop cover all the
    // flags. Both shift keys drive the same one.
    struct KeyFlag {
        const char* key;
        bool MovementController::*flag;
    };
    for (KeyFlag k : {KeyFlag{"LeftShift", &MovementController::Input_Sprint}, KeyFlag{"RightShift", &MovementController::Input_Sprint},
                      KeyFlag{"Space", &MovementController::Input_Jump}, KeyFlag{"C", &MovementController::Input_Crouch}}) {
        Press(k.key);
        EXPECT_TRUE(mover->*k.flag) << k.key;
        // No further key event arrives in these frames, so the flag has to last until the release.
        StepFrames(2);
        EXPECT_TRUE(mover->*k.flag) << k.key << " held";
        Release(k.key);
        EXPECT_FALSE(mover->*k.flag) << k.key;
    }
}

TEST_F(Movement, WithoutAJoystickOnlyGravityAndSprintMove) {
    mover->m_Joystick = nullptr;
    body->GetTransform().SetPosition({0, 3, 0});
    Press("W");
    // A fall of 3 units against a gravity of 10 takes about 0.77 s, so one second is enough to
    // land.
    StepSeconds(1);
    EXPECT_LT(Feet().y, 0.2f) << "fell to the floor";
    EXPECT_NEAR(Feet().z, 0, 1e-4);
    mover->m_Acceleration = 1000;
    // Sprint moves the body straight ahead by itself, so it needs no joystick for a direction.
    mover->Input_Sprint = true;
    StepFrames(5);
    EXPECT_NEAR(capsule->Velocity().z, 3, 1e-3);
}

TEST_F(Movement, MissingCapsuleOrCameraIsASetUpError) {
    SceneObject* loose = Make("Loose");
    loose->GetTransform().SetPosition({30, 5, 30});
    auto* broken = loose->AddComponent<MovementController>();
    broken->Input_Sprint = true;
    StepFrames(10);
    // The text is matched word for word in the language it is logged in, and ten frames must log
    // each message just once.
    EXPECT_EQ(log.Count(LogLevel::Error, "MovementController: \"Loose\" no tiene CharacterCapsule"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "MovementController: \"Loose\" no tiene cámara"), 1) << log.Dump();
    // The object hangs in the air at a height of 5, so an unchanged position shows that gravity is
    // not applied either.
    EXPECT_EQ(loose->GetTransform().Position(), glm::vec3(30, 5, 30));
    EXPECT_FALSE(broken->IsWalking());
    EXPECT_EQ(broken->GetCurrentSpeed(), 0);
}

TEST_F(Movement, TuningPropertiesReadAndWriteTheirFields) {
    // Every value is different, so a setter that wrote to the wrong field would be noticed.
    mover->SetWalk_Speed(2);
    mover->SetRun_Speed(4);
    mover->SetCrouch_Speed(0.25f);
    mover->SetJump_Force(6);
    mover->SetAcceleration(7);
    mover->SetLand_Momentum(3);
    EXPECT_EQ(mover->m_WalkSpeed, 2);
    EXPECT_EQ(mover->m_RunSpeed, 4);
    EXPECT_EQ(mover->m_CrouchSpeed, 0.25f);
    EXPECT_EQ(mover->m_JumpForce, 6);
    EXPECT_EQ(mover->m_Acceleration, 7);
    EXPECT_EQ(mover->Land_Momentum(), 3);
    // The tuning above comes before this first frame, so the full momentum that landings recover
    // to is the new 3.
    StepFrames(1);
    EXPECT_EQ(mover->m_OriginalLandMomentum, 3) << "recorded on the first frame";
}

} // namespace
} // namespace locura::test
