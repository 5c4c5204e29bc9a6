// Switches an attack collider on for a short time: ActivateDamageCollider() (from an
// animation event or the agent's strike) turns it on, and `colliderActiveDuration` seconds
// later each call's own routine turns it off. Without a collider it switches itself off.
// Scene data: targetCollider, colliderActiveDuration.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace locura {
class Collider;
}

class DamageActivator final : public locura::Component {
public:
    locura::Ref<locura::Collider> targetCollider;
    float colliderActiveDuration = 0.8f;

    void ActivateDamageCollider();

    void OnStart() override;

private:
    locura::Routine SwitchOffLater();
};
