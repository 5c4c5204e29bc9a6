// The first-person controller: walks, runs, crouches and jumps the player's body from the
// on-screen joystick and the sprint / jump / crouch input flags, with a stamina meter that
// gates running and crouching, gravity, a loss of momentum after a hard landing and the
// camera's head-bob flags "IsWalking" / "IsRunning". Desktop keys: Shift sprints, Space
// jumps, C crouches (each held).
// Scene data: m_Joystick, cameraAnimator, the m_ tuning fields, staminaLevel,
// restoringStamina, reducedStamina, maxStamina, timeToStartRestoring, m_MinFallLand.
// The body's pivot is at its feet: the collision capsule's centre sits half its height up.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace locura {
class Animator;
class AudioSource;
class Camera;
class CharacterCapsule;
class FootstepPlayer;
class Image;
}
class CameraLook;
class Joystick;

class MovementController final : public locura::Component {
public:
    // Input flags, written by the on-screen buttons.
    bool Input_Sprint = false;
    bool Input_Jump = false;
    bool Input_Crouch = false;

    locura::Ref<Joystick> m_Joystick;
    locura::Ref<locura::Animator> cameraAnimator;
    float m_Acceleration = 1;
    float m_WalkSpeed = 1;
    float m_RunSpeed = 3;
    float m_CrouchSpeed = 0.5f;
    float m_CrouchDelay = 0.5f;
    float m_CrouchHeight = 1;
    float m_JumpForce = 1;
    float m_Gravity = 10;
    float m_LandMomentum = 2;
    locura::Ref<locura::Image> staminaLevel;
    float restoringStamina = 0;
    float reducedStamina = 0;
    float maxStamina = 0;
    float timeToStartRestoring = 3;
    float m_MinFallLand = -10;

    // Run-time state.
    float currentStamina = 0;
    bool isRestoringStamina = false;
    float timeSinceLastStaminaReduction = 0;
    bool isWalking = false;
    bool isRunning = false;
    bool isDead = false;
    bool isMovementEnabled = true;
    glm::vec3 m_MovementDirection{0};
    glm::vec3 m_HeadMovement{0};
    glm::vec3 m_OriginalScale{1};
    float m_OriginalLandMomentum = 2;
    float m_CrouchTimeElapse = 0;
    bool m_IsFloating = false;

    void DisableMovement();
    void EnableMovement();
    void SetDeadState(bool dead);
    bool IsDead() const { return isDead; }
    bool IsWalking() const { return GetCurrentSpeed() > 0; }
    bool IsRunning() const { return isRunning; }
    /// Horizontal speed of the collision capsule's last move.
    float GetCurrentSpeed() const;
    void UseStamina(float amount);
    bool HasEnoughStamina(float amount) const { return amount <= currentStamina; }
    void StartRestoringStamina();
    void StopRestoringStamina() { isRestoringStamina = false; }
    void PlaySound(locura::AudioClipPtr clip);

    void SetInputSprint(bool value) { Input_Sprint = value; }
    void SetInputJump(bool value) { Input_Jump = value; }
    void SetInputCrouch(bool value) { Input_Crouch = value; }

    float Walk_Speed() const { return m_WalkSpeed; }
    void SetWalk_Speed(float value) { m_WalkSpeed = value; }
    float Run_Speed() const { return m_RunSpeed; }
    void SetRun_Speed(float value) { m_RunSpeed = value; }
    float Crouch_Speed() const { return m_CrouchSpeed; }
    void SetCrouch_Speed(float value) { m_CrouchSpeed = value; }
    float Jump_Force() const { return m_JumpForce; }
    void SetJump_Force(float value) { m_JumpForce = value; }
    float Acceleration() const { return m_Acceleration; }
    void SetAcceleration(float value) { m_Acceleration = value; }
    float Land_Momentum() const { return m_LandMomentum; }
    void SetLand_Momentum(float value) { m_LandMomentum = value; }

    void OnStart() override;
    void OnFrame() override;

private:
    void ReadKeyboard();
    void Handle_InputMovement(float dt);
    void Handle_AirMovement(float dt);
    void Handle_Crouch(float dt);
    void CrouchTransition(float step, float crouchScaleY);
    bool HeadBlocked(const glm::vec3& top, float length) const;
    void UpdateStamina(float dt);
    void UpdateCameraFlags();

    locura::Ref<locura::Camera> m_Camera;
    locura::Ref<locura::CharacterCapsule> m_Capsule;
    locura::Ref<CameraLook> m_CameraLook;
    locura::Ref<locura::AudioSource> m_AudioSource;
    locura::Ref<locura::FootstepPlayer> m_FootstepPlayer;
};
