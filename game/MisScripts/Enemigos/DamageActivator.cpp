/*
 * Opens a collider for a timed window. OnStart makes sure it begins off, and each activation
 * starts a routine that closes it again.
 */
#include "game/MisScripts/Enemigos/DamageActivator.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

using namespace locura;

void DamageActivator::OnStart() {
    Collider* collider = targetCollider.Get();
    if (!collider) {
        SetEnabled(false);
        return;
    }
    collider->SetEnabled(false);
}

void DamageActivator::ActivateDamageCollider() {
    Collider* collider = targetCollider.Get();
    if (!collider) return;
    collider->SetEnabled(true);
    // Timers run separately: with 0.8 s, calls at 0 and 0.5 switch it off at 0.8 and again at 1.3.
    StartRoutine(SwitchOffLater());
}

Routine DamageActivator::SwitchOffLater() {
    co_await Wait{colliderActiveDuration};
    // Fetched again because the collider may have been destroyed during the wait.
    if (Collider* collider = targetCollider.Get()) collider->SetEnabled(false);
}

LOCURA_REGISTER(DamageActivator) {
    c.Field("targetCollider", &DamageActivator::targetCollider);
    c.Field("colliderActiveDuration", &DamageActivator::colliderActiveDuration);
    c.Op("ActivateDamageCollider", &DamageActivator::ActivateDamageCollider);
}
