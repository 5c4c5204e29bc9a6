/*
 * Toggles a door or drawer between its first-frame pose and an open pose. Interact() picks the
 * target and starts a routine; Swing() or Slide() captures the current pose in two callbacks, and
 * Move() runs these frame by frame. runningMotion holds the active motion, so a new use can
 * replace it. OnStart() has to run before the first use, because both the open and the closed
 * target derive from the pose it saves.
 */
#include "game/MisScripts/Escena/Interactivo/DoorDrawerController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/MisScripts/Escena/Interactivo/ActionSound.h"

#include <algorithm>

using namespace locura;

void DoorDrawerController::OnStart() {
    initialPosition = GetTransform().LocalPosition();
    initialRotation = GetTransform().LocalRotation();
}

void DoorDrawerController::Interact() {
    // A use in mid-motion drops the old routine, which would otherwise keep writing the same pose.
    // The new one starts from wherever the piece stands and takes the full animationDuration.
    if (runningMotion) StopRoutine(runningMotion);
    runningMotion = 0;
    if (objectType == ObjectType::Door) {
        if (isOpen) {
            runningMotion = StartRoutine(AnimateDoorWithSounds(initialRotation));
        } else {
            PlayAudioWithVariation(openClip);
            const glm::vec3 axis = Unit(rotationAxis);
            // A zero axis defines no rotation, so the identity is used and the door's target is
            // its initial rotation.
            const glm::quat turn = axis == glm::vec3(0) ? glm::quat(1, 0, 0, 0)
                                                        : glm::angleAxis(glm::radians(rotationAmount), axis);
            runningMotion = StartRoutine(AnimateDoor(initialRotation * turn));
        }
    } else {
        if (isOpen) {
            runningMotion = StartRoutine(AnimateDrawerWithSounds(initialPosition));
        } else {
            PlayAudioWithVariation(openClip);
            // The axis is normalized, so movementAmount alone sets the distance: axis (3, 0, 0)
            // with amount 2 slides 2 units, not 6.
            runningMotion = StartRoutine(AnimateDrawer(initialPosition + Unit(movementAxis) * movementAmount));
        }
    }
    // Flips as the motion starts, not when it ends, so a use halfway through opening closes the
    // piece again.
    isOpen = !isOpen;
}

void DoorDrawerController::PlayAudioWithVariation(AudioClipPtr clip) {
    PlayActionSound(clip, *this, warnedNoSound, ActionSoundKind::WithVariation);
}

float DoorDrawerController::Eased(float elapsed, float duration) {
    if (duration <= 0) return 1;
    const float u = std::clamp(elapsed / duration, 0.0f, 1.0f);
    // A quarter of the way, u = 0.25, gives 0.1875 - 0.03125 = 0.15625: the motion starts slowly,
    // and ends the same way.
    return 3 * u * u - 2 * u * u * u;
}

glm::vec3 DoorDrawerController::Unit(const glm::vec3& v) {
    const float length = glm::length(v);
    return length <= 0.00001f ? glm::vec3(0) : v / length;
}

Routine DoorDrawerController::Swing(glm::quat target, bool withSounds) {
    Transform& pose = GetTransform();
    const glm::quat start = pose.LocalRotation();
    // The callbacks run in later frames, after this call has returned, so they hold copies of
    // start and target.
    return Move([&pose, start, target](float s) { pose.SetLocalRotation(glm::slerp(start, target, s)); },
                [&pose, target] { pose.SetLocalRotation(target); }, withSounds);
}

Routine DoorDrawerController::Slide(glm::vec3 target, bool withSounds) {
    Transform& pose = GetTransform();
    const glm::vec3 start = pose.LocalPosition();
    return Move([&pose, start, target](float s) { pose.SetLocalPosition(glm::mix(start, target, s)); },
                [&pose, target] { pose.SetLocalPosition(target); }, withSounds);
}

Routine DoorDrawerController::Move(std::function<void(float)> towards, std::function<void()> arrive, bool withSounds) {
    if (withSounds) PlayAudioWithVariation(startClosingClip);
    float elapsed = 0;
    while (elapsed < animationDuration) {
        towards(Eased(elapsed, animationDuration));
        elapsed += Time::DeltaTime();
        co_await NextFrame{};
    }
    // The loop's last step has elapsed below the duration and so stops short of 1; this closes the
    // gap. With a duration of 0 or less it is the only step.
    arrive();
    if (withSounds) PlayAudioWithVariation(closeClip);
    runningMotion = 0;
}

LOCURA_REGISTER(DoorDrawerController) {
    c.Base<IInteractable>();
    c.Field("objectType", &DoorDrawerController::objectType);
    c.Field("openClip", &DoorDrawerController::openClip);
    c.Field("startClosingClip", &DoorDrawerController::startClosingClip);
    c.Field("closeClip", &DoorDrawerController::closeClip);
    c.Field("animationDuration", &DoorDrawerController::animationDuration);
    c.State("isOpen", &DoorDrawerController::isOpen);
    c.Field("rotationAxis", &DoorDrawerController::rotationAxis);
    c.Field("rotationAmount", &DoorDrawerController::rotationAmount);
    c.Field("movementAxis", &DoorDrawerController::movementAxis);
    c.Field("movementAmount", &DoorDrawerController::movementAmount);
    c.Op("PlayAudioWithVariation", &DoorDrawerController::PlayAudioWithVariation);
}
