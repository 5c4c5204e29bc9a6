// An attack collider held on for one full play of an animation state: attached as a hook to
// the state `stateName` of `animator`, it switches the box collider of `targetGameObject` on
// when the state is entered and off once the state has played through (normalized time 1).
// Leaving the state early leaves the collider on until the state plays through again.
// Scene data: animator (default: the first on the object or above it), stateName,
// targetGameObject, isColliderActive.
#pragma once
#include "engine/anim/StateHook.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace locura {
class BoxCollider;
class SceneObject;
}

class DamageAnimator final : public locura::Component, public locura::StateHook {
public:
    locura::Ref<locura::Animator> animator;
    std::string stateName = "Attack";
    locura::Ref<locura::SceneObject> targetGameObject;
    locura::Ref<locura::BoxCollider> targetCollider;
    bool isColliderActive = false;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnStateEnter(locura::Animator& animator, const locura::AnimatorStateInfo& state) override;
    void OnStateUpdate(locura::Animator& animator, const locura::AnimatorStateInfo& state) override;

private:
    locura::Ref<locura::Animator> attachedTo;
};
