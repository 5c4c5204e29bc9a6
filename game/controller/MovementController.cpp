/*
 * Moves the player from stick, key and button input through one shared velocity,
 * m_MovementDirection, in units per second. Each frame the input step sets its x and z, the air
 * step sets its y, and a single capsule move applies it after crouch and stamina are updated. The
 * input flags persist between frames and are written by keys, by buttons and in one case by the
 * crouch code. Stamina links the steps: at zero it ends sprinting and crouching. Death and
 * DisableMovement stop everything but the key reading.
 */
#include "game/controller/MovementController.h"

#include "engine/agents/FootstepPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/controller/CameraLook.h"
#include "game/controller/Joystick.h"

#include <algorithm>
#include <cmath>

using namespace locura;

namespace {

constexpr float kGroundPress = -1;  // keeps the capsule touching the ground while grounded
// Compared with a squared speed, so it stands for a speed of 0.00001.
constexpr float kAutoRunThreshold = 1e-10f;
constexpr float kSprintFootstepVolume = 1.15f;
constexpr float kWalkFootstepVolume = 0.4f;

float MoveTowards(float current, float target, float maxStep) {
    // Landing exactly on the target prevents jitter around it: with a step of 0.3, 4.9 goes to 5
    // and not to 5.2.
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

bool KeyDown(const char* a, const char* b = nullptr) { return Input::GetKeyDown(a) || (b && Input::GetKeyDown(b)); }
bool KeyUp(const char* a, const char* b = nullptr) { return Input::GetKeyUp(a) || (b && Input::GetKeyUp(b)); }

} // namespace

void MovementController::OnStart() {
    SceneObject& body = Object();
    m_Camera = body.GetComponentInChildren<Camera>(true);
    m_AudioSource = body.GetComponent<AudioSource>();
    m_Capsule = body.GetComponent<CharacterCapsule>();
    m_CameraLook = body.GetComponent<CameraLook>();
    m_FootstepPlayer = body.GetComponent<FootstepPlayer>();
    if (!m_Capsule) Log::Error("MovementController: \"" + body.Name() + "\" no tiene CharacterCapsule; el jugador no se moverá");
    if (!m_Camera) Log::Error("MovementController: \"" + body.Name() + "\" no tiene cámara entre sus hijos; el jugador no se moverá");
    isDead = false;
    // Stamina starts full whatever value the field held before.
    currentStamina = maxStamina;
    // The standing scale and full momentum are kept before a crouch or landing changes them; later
    // steps measure against these two values.
    m_OriginalScale = GetTransform().LocalScale();
    m_OriginalLandMomentum = m_LandMomentum;
}

void MovementController::OnFrame() {
    // Keys are read before the early returns, so a key released while dead or disabled does not
    // leave its flag stuck on.
    ReadKeyboard();
    if (isDead || !isMovementEnabled) return;
    if (!m_Capsule || !m_Camera) return;
    const float dt = Time::DeltaTime();
    Handle_InputMovement(dt);
    Handle_AirMovement(dt);
    Handle_Crouch(dt);
    UpdateStamina(dt);
    // The move comes after the steps that set the velocity, and before UpdateCameraFlags, which
    // reads the capsule's velocity.
    m_Capsule->Move(m_MovementDirection * dt);
    Transform& camera = m_Camera->GetTransform();
    camera.SetLocalPosition(camera.LocalPosition() + m_HeadMovement);
    // The offset is added to the camera once; left in place, it would push the camera further
    // every frame.
    m_HeadMovement = glm::vec3(0);
    UpdateCameraFlags();
}

// Key presses and releases set the same flags the on-screen buttons do, so a held button and
// a held key never fight: each only writes on its own changes.
void MovementController::ReadKeyboard() {
    if (KeyDown("LeftShift", "RightShift")) Input_Sprint = true;
    if (KeyUp("LeftShift", "RightShift")) Input_Sprint = false;
    if (KeyDown("Space")) Input_Jump = true;
    if (KeyUp("Space")) Input_Jump = false;
    if (KeyDown("C")) Input_Crouch = true;
    if (KeyUp("C")) Input_Crouch = false;
}

void MovementController::Handle_InputMovement(float dt) {
    const Joystick* joystick = m_Joystick.Get();
    const glm::vec2 input = joystick ? glm::vec2(joystick->Horizontal(), joystick->Vertical()) : glm::vec2(0);

    float speed = m_WalkSpeed;
    // The order sets the priority: an exhausted player walks even with sprint or crouch held, and
    // crouch wins over sprint.
    if (currentStamina <= 0) speed = m_WalkSpeed;
    else if (Input_Crouch) speed = m_CrouchSpeed;
    else if (Input_Sprint) speed = m_RunSpeed;
    else if (glm::length(input) == 0) speed = 0;

    const Transform& body = GetTransform();
    // The stick's tilt scales the speed, so half tilt at a speed of 4 asks for 2.
    glm::vec3 target = (body.Forward() * input.y + body.Right() * input.x) * speed;
    // Sprint alone runs straight ahead.
    if (Input_Sprint && currentStamina > 0 && glm::dot(target, target) < kAutoRunThreshold) target = body.Forward() * speed;

    // The acceleration limit applies to x and z separately: at 20 and a dt of 0.02 each may change
    // by 0.4 in a frame. y belongs to Handle_AirMovement.
    const float maxStep = m_Acceleration * dt;
    m_MovementDirection.x = MoveTowards(m_MovementDirection.x, target.x, maxStep);
    m_MovementDirection.z = MoveTowards(m_MovementDirection.z, target.z, maxStep);

    if (m_LandMomentum != m_OriginalLandMomentum) {
        // Momentum grows by dt from 0 after a hard landing, so its original value is the recovery
        // time in seconds. At 0.5, after 0.1 s the factor is 0.2. The clamp ends exactly on the
        // original, which is what turns this block off.
        m_LandMomentum = std::clamp(m_LandMomentum + dt, 0.0f, m_OriginalLandMomentum);
        const float recovered = m_OriginalLandMomentum > 0 ? m_LandMomentum / m_OriginalLandMomentum : 1.0f;
        m_MovementDirection.x *= recovered;
        m_MovementDirection.z *= recovered;
    }
}

void MovementController::Handle_AirMovement(float dt) {
    const bool grounded = m_Capsule->IsGrounded();
    // This must run before the lines below clear the floating flag and overwrite the fall speed.
    // Falling is negative: with a limit of -6, landing at -9 counts and at -4 does not. The
    // slowdown starts next frame, as the input step has already run.
    if (m_IsFloating && m_MovementDirection.y < m_MinFallLand && grounded) m_LandMomentum = 0;
    if (grounded) {
        m_IsFloating = false;
        // Replacing the landing speed also means that stepping off a ledge starts the fall from
        // this small value.
        m_MovementDirection.y = kGroundPress;
        // The flag is not cleared by the jump, so holding it jumps again on the next landing.
        if (Input_Jump) m_MovementDirection.y = m_JumpForce;
        return;
    }
    m_IsFloating = true;
    // Dropping the upward speed at a ceiling makes the fall begin at once instead of after gravity
    // has used it up.
    if (HasFlag(m_Capsule->Flags(), CollisionFlags::Above)) m_MovementDirection.y = 0;
    m_MovementDirection.y -= m_Gravity * dt;
}

void MovementController::Handle_Crouch(float dt) {
    const float capsuleHeight = m_Capsule->Height();
    // The height is a divisor below.
    if (capsuleHeight <= 0) return;
    // A crouch height of 1 on a capsule of height 2 with an original scale of 1 gives 0.5.
    const float crouchScaleY = m_CrouchHeight / capsuleHeight * m_OriginalScale.y;
    const float scaleY = GetTransform().LocalScale().y;
    if (Input_Crouch && currentStamina > 0) {
        // Exact comparison works because CrouchTransition assigns the end scales themselves and
        // not an interpolated value near them.
        if (scaleY != crouchScaleY) CrouchTransition(dt, crouchScaleY);
        return;
    }
    // A negative step runs the same timer backwards, so standing up midway through a crouch
    // continues from the current height.
    if (scaleY != m_OriginalScale.y) CrouchTransition(-dt, crouchScaleY);
}

void MovementController::CrouchTransition(float step, float crouchScaleY) {
    Transform& body = GetTransform();
    const float capsuleHeight = m_Capsule->Height();
    glm::vec3 scale = body.LocalScale();
    // The body's position is taken as its feet. At three quarters of a height of 2 the head is at
    // 1.5, and the 0.5 above it must be free.
    const float heightFraction = m_OriginalScale.y != 0 ? scale.y / m_OriginalScale.y : 1.0f;
    const float headAboveFeet = heightFraction * capsuleHeight;
    const glm::vec3 top = body.Position() + glm::vec3(0, 1, 0) * headAboveFeet;
    // Standing up needs room from the head to the full height above the feet, on any floor.
    if (HeadBlocked(top, capsuleHeight - headAboveFeet)) {
        // Setting the flag keeps the player crouched at crouch speed until a key or button clears
        // it again.
        Input_Crouch = true;
        return;
    }
    m_CrouchTimeElapse = std::clamp(m_CrouchTimeElapse + step, 0.0f, m_CrouchDelay);
    // With a delay of 0.3 and 0.1 elapsed, t is 1/3, so a scale going from 1 to 0.5 stands at
    // about 0.83. With no delay, the sign of the step picks the end and the change is immediate.
    const float t = m_CrouchDelay > 0 ? std::clamp(m_CrouchTimeElapse / m_CrouchDelay, 0.0f, 1.0f) : (step > 0 ? 1.0f : 0.0f);
    if (t >= 1) scale.y = crouchScaleY;
    else if (t <= 0) scale.y = m_OriginalScale.y;
    else scale.y = m_OriginalScale.y + (crouchScaleY - m_OriginalScale.y) * t;
    body.SetLocalScale(scale);
}

// The body's own capsule is skipped: the ray starts on its top.
bool MovementController::HeadBlocked(const glm::vec3& top, float length) const {
    if (length <= 0) return false;
    const glm::vec3 up(0, 1, 0);
    glm::vec3 origin = top;
    float remaining = length;
    // Up to four hits on the body's own children are passed over. A hit on anything else, or one
    // without an object, counts as blocked.
    for (int i = 0; i < 4 && remaining > 0; ++i) {
        std::optional<RaycastHit> hit = Physics::Raycast(origin, up, remaining);
        if (!hit) return false;
        if (!hit->object || !hit->object->GetTransform().IsChildOf(&GetTransform())) return true;
        // The small extra distance starts the next ray beyond the surface just hit, so it is not
        // found again.
        const float skip = hit->distance + 1e-4f;
        origin += up * skip;
        remaining -= skip;
    }
    return false;
}

void MovementController::UpdateStamina(float dt) {
    timeSinceLastStaminaReduction += dt;
    // Forced restoring comes first and holds even while sprinting. Next comes sprint, during which
    // nothing is restored, so an empty bar refills only after sprint is released.
    if (isRestoringStamina) currentStamina += restoringStamina * dt;
    else if (Input_Sprint) {
        // The drain waits until timeToStartRestoring has passed since UseStamina ended a restore
        // or StartRestoringStamina began one. With a value of 2, sprinting in those first 2
        // seconds costs nothing.
        if (currentStamina > 0 && timeSinceLastStaminaReduction > timeToStartRestoring) currentStamina -= reducedStamina * dt;
    } else if (currentStamina < maxStamina) currentStamina += restoringStamina * dt;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    currentStamina = std::clamp(currentStamina, 0.0f, std::max(0.0f, maxStamina));
    if (FootstepPlayer* feet = m_FootstepPlayer.Get()) feet->SetVolume(Input_Sprint ? kSprintFootstepVolume : kWalkFootstepVolume);
    if (Image* bar = staminaLevel.Get()) bar->SetFillAmount(maxStamina > 0 ? currentStamina / maxStamina : 0.0f);
}

void MovementController::UpdateCameraFlags() {
    // Walking is judged by the capsule's velocity and running by the sprint flag and stamina. Both
    // keep their last values while OnFrame returns early.
    isWalking = GetCurrentSpeed() > 0;
    isRunning = Input_Sprint && currentStamina > 0;
    if (Animator* animator = cameraAnimator.Get()) {
        animator->SetBool("IsWalking", isWalking);
        animator->SetBool("IsRunning", isRunning);
    }
}

float MovementController::GetCurrentSpeed() const {
    const CharacterCapsule* capsule = m_Capsule.Get();
    if (!capsule) return 0;
    const glm::vec3 v = capsule->Velocity();
    // y is left out so that jumping or falling straight down does not count as walking.
    return std::sqrt(v.x * v.x + v.z * v.z);
}

void MovementController::DisableMovement() {
    isMovementEnabled = false;
    // Clearing the velocity, fall speed included, makes movement start from rest when it is
    // enabled again.
    m_MovementDirection = glm::vec3(0);
}

void MovementController::EnableMovement() { isMovementEnabled = true; }

void MovementController::SetDeadState(bool dead) {
    isDead = dead;
    // Reviving clears the dead flag alone; movement stays off until EnableMovement is called.
    if (!dead) return;
    isMovementEnabled = false;
    m_MovementDirection = glm::vec3(0);
}

void MovementController::UseStamina(float amount) {
    // Spending stamina cancels a forced restore and restarts the sprint drain's wait. Without a
    // restore under way, the timer is left running.
    if (isRestoringStamina) {
        isRestoringStamina = false;
        timeSinceLastStaminaReduction = 0;
    }
    // Spending more than is left stops at zero: 30 from 20 leaves 0.
    currentStamina = std::clamp(currentStamina - amount, 0.0f, std::max(0.0f, maxStamina));
}

void MovementController::StartRestoringStamina() {
    timeSinceLastStaminaReduction = 0;
    isRestoringStamina = true;
}

void MovementController::PlaySound(AudioClipPtr clip) {
    AudioSource* source = m_AudioSource.Get();
    if (!source) return;
    // A null clip still replaces the source's clip, but plays nothing.
    source->clip = clip;
    if (clip) source->PlayOneShot(clip);
}

LOCURA_REGISTER(MovementController) {
    using M = MovementController;
    c.Field("Input_Sprint", &M::Input_Sprint);
    c.Field("Input_Jump", &M::Input_Jump);
    c.Field("Input_Crouch", &M::Input_Crouch);
    c.Field("m_Joystick", &M::m_Joystick);
    c.Field("cameraAnimator", &M::cameraAnimator);
    c.Field("m_Acceleration", &M::m_Acceleration);
    c.Field("m_WalkSpeed", &M::m_WalkSpeed);
    c.Field("m_RunSpeed", &M::m_RunSpeed);
    c.Field("m_CrouchSpeed", &M::m_CrouchSpeed);
    c.Field("m_CrouchDelay", &M::m_CrouchDelay);
    c.Field("m_CrouchHeight", &M::m_CrouchHeight);
    c.Field("m_JumpForce", &M::m_JumpForce);
    c.Field("m_Gravity", &M::m_Gravity);
    c.Field("m_LandMomentum", &M::m_LandMomentum);
    c.Field("staminaLevel", &M::staminaLevel);
    c.Field("restoringStamina", &M::restoringStamina);
    c.Field("reducedStamina", &M::reducedStamina);
    c.Field("maxStamina", &M::maxStamina);
    c.Field("timeToStartRestoring", &M::timeToStartRestoring);
    c.Field("m_MinFallLand", &M::m_MinFallLand);
    // OnStart overwrites this field, isDead, m_OriginalScale and m_OriginalLandMomentum, so values
    // set before it do not last.
    c.Field("currentStamina", &M::currentStamina);
    c.Field("isRestoringStamina", &M::isRestoringStamina);
    c.Field("timeSinceLastStaminaReduction", &M::timeSinceLastStaminaReduction);
    c.Field("isWalking", &M::isWalking);
    c.Field("isRunning", &M::isRunning);
    c.Field("isDead", &M::isDead);
    c.Field("isMovementEnabled", &M::isMovementEnabled);
    c.Field("m_MovementDirection", &M::m_MovementDirection);
    c.Field("m_HeadMovement", &M::m_HeadMovement);
    c.Field("m_OriginalScale", &M::m_OriginalScale);
    c.Field("m_OriginalLandMomentum", &M::m_OriginalLandMomentum);
    c.Field("m_CrouchTimeElapse", &M::m_CrouchTimeElapse);
    c.Field("m_IsFloating", &M::m_IsFloating);
    c.Property("Walk_Speed", &M::Walk_Speed, &M::SetWalk_Speed);
    c.Property("Run_Speed", &M::Run_Speed, &M::SetRun_Speed);
    c.Property("Crouch_Speed", &M::Crouch_Speed, &M::SetCrouch_Speed);
    c.Property("Jump_Force", &M::Jump_Force, &M::SetJump_Force);
    c.Property("Acceleration", &M::Acceleration, &M::SetAcceleration);
    c.Property("Land_Momentum", &M::Land_Momentum, &M::SetLand_Momentum);
    // The input flags are set the way an on-screen button's event list sets a property.
    c.Op("Input_Sprint", &M::SetInputSprint);
    c.Op("Input_Jump", &M::SetInputJump);
    c.Op("Input_Crouch", &M::SetInputCrouch);
    c.Op("DisableMovement", &M::DisableMovement);
    c.Op("EnableMovement", &M::EnableMovement);
    c.Op("SetDeadState", &M::SetDeadState);
    c.Op("IsDead", &M::IsDead);
    c.Op("IsWalking", &M::IsWalking);
    c.Op("IsRunning", &M::IsRunning);
    c.Op("GetCurrentSpeed", &M::GetCurrentSpeed);
    c.Op("UseStamina", &M::UseStamina);
    c.Op("HasEnoughStamina", &M::HasEnoughStamina);
    c.Op("StartRestoringStamina", &M::StartRestoringStamina);
    c.Op("StopRestoringStamina", &M::StopRestoringStamina);
    c.Op("PlaySound", &M::PlaySound);
}
