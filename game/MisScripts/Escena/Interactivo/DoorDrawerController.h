// A door or drawer moved by script, without an animation state machine: a use swings the door
// by rotationAmount degrees about rotationAxis (its own frame) or slides the drawer by
// movementAmount along movementAxis (its parent's frame), eased over animationDuration, and a
// second use takes it back. Targets always come from the pose of the first frame. openClip
// plays as opening starts, startClosingClip and closeClip as closing starts and ends.
// Scene data: objectType, openClip, startClosingClip, closeClip, animationDuration,
// rotationAxis, rotationAmount, movementAxis, movementAmount.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Player/IInteractable.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

enum class ObjectType { Door, Drawer };

class DoorDrawerController final : public locura::Component, public IInteractable {
public:
    ObjectType objectType = ObjectType::Door;
    locura::AudioClipPtr openClip;
    locura::AudioClipPtr startClosingClip;
    locura::AudioClipPtr closeClip;
    float animationDuration = 1;
    uint64_t runningMotion = 0;
    bool isOpen = false;
    glm::vec3 rotationAxis{0, 1, 0};
    float rotationAmount = 90;
    glm::vec3 movementAxis{1, 0, 0};
    float movementAmount = 2;
    glm::vec3 initialPosition{0};
    glm::quat initialRotation{1, 0, 0, 0};

    void Interact() override;
    void PlayAudioWithVariation(locura::AudioClipPtr clip);

    locura::Routine AnimateDoor(glm::quat target) { return Swing(target, false); }
    locura::Routine AnimateDoorWithSounds(glm::quat target) { return Swing(target, true); }
    locura::Routine AnimateDrawer(glm::vec3 target) { return Slide(target, false); }
    locura::Routine AnimateDrawerWithSounds(glm::vec3 target) { return Slide(target, true); }

    void OnStart() override;

    /// Smooth step 3u² − 2u³ of elapsed / duration, clamped; 1 for a duration of 0 or less.
    static float Eased(float elapsed, float duration);
    /// v / |v|, or zero for a length of 0.00001 or less.
    static glm::vec3 Unit(const glm::vec3& v);

private:
    // The start pose is taken when the motion starts (the same frame as Interact()).
    locura::Routine Swing(glm::quat target, bool withSounds);
    locura::Routine Slide(glm::vec3 target, bool withSounds);
    /// Eases with `towards(s)` each frame, then `arrive()` puts the pose exactly on its target.
    locura::Routine Move(std::function<void(float)> towards, std::function<void()> arrive, bool withSounds);
    bool warnedNoSound = false;
};

LOCURA_ENUM(ObjectType, {{"Door", 0}, {"Drawer", 1}});
