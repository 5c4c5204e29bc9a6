/*
 * Ties a box collider to an animation state through hook callbacks. Activation attaches the hook
 * and remembers where, entering the state enables the collider, and the state's updates disable it
 * after one full play. isColliderActive links the last two, so the collider is switched off once
 * per entry.
 */
#include "game/MisScripts/Enemigos/DamageAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"

using namespace locura;

void DamageAnimator::OnActivated() {
    if (!animator) animator = Object().GetComponentInParent<Animator>();
    Animator* a = animator.Get();
    if (!a) return;
    // attachedTo is set only when the hook was accepted, so OnDeactivated removes it from that
    // same animator even if the animator field has changed since.
    if (!a->AddStateHook(stateName, *this))
        Log::Warn("DamageAnimator en \"" + Object().Name() + "\": el animador no tiene el estado \"" + stateName + "\"");
    else attachedTo = a;
}

void DamageAnimator::OnDeactivated() {
    if (Animator* a = attachedTo.Get()) a->RemoveStateHook(*this);
    attachedTo.Reset();
}

void DamageAnimator::OnStateEnter(Animator&, const AnimatorStateInfo&) {
    // Looked up at each entry, replacing any targetCollider set earlier, so a changed target takes
    // effect the next time the state begins.
    if (SceneObject* target = targetGameObject.Get()) targetCollider = target->GetComponent<BoxCollider>();
    BoxCollider* collider = targetCollider.Get();
    if (!targetGameObject || !collider) return;
    collider->SetEnabled(true);
    isColliderActive = true;
}

void DamageAnimator::OnStateUpdate(Animator&, const AnimatorStateInfo& state) {
    // Later updates past 1, as in a looping state, do nothing until the state is entered anew.
    if (!isColliderActive || state.normalizedTime < 1) return;
    if (BoxCollider* collider = targetCollider.Get()) collider->SetEnabled(false);
    isColliderActive = false;
}

LOCURA_REGISTER(DamageAnimator) {
    c.Field("animator", &DamageAnimator::animator);
    c.Field("stateName", &DamageAnimator::stateName);
    c.Field("targetGameObject", &DamageAnimator::targetGameObject);
    c.Field("targetCollider", &DamageAnimator::targetCollider);
    c.Field("isColliderActive", &DamageAnimator::isColliderActive);
}
