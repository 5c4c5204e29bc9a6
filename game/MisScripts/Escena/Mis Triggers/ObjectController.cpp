/*
 * Applies four lists of switches whenever the player enters, through two helpers that skip empty
 * references. No flag is kept, so a later entry sets the same states again.
 */
#include "game/MisScripts/Escena/Mis Triggers/ObjectController.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

using namespace locura;

namespace {
void SetAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
    for (const Ref<SceneObject>& object : objects)
        if (SceneObject* o = object.Get()) o->SetActive(active);
}
void EnableAll(const std::vector<Ref<Collider>>& colliders, bool enabled) {
    for (const Ref<Collider>& collider : colliders)
        if (Collider* c = collider.Get()) c->SetEnabled(enabled);
}
} // namespace

void ObjectController::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    SetAll(objectsToActivate, true);
    // Runs after the showing, so an object in both lists ends hidden.
    SetAll(objectsToDeactivate, false);
    EnableAll(collidersToEnable, true);
    // The same order holds for colliders: one listed in both ends disabled.
    EnableAll(collidersToDisable, false);
}

LOCURA_REGISTER(ObjectController) {
    c.Field("objectsToActivate", &ObjectController::objectsToActivate);
    c.Field("objectsToDeactivate", &ObjectController::objectsToDeactivate);
    c.Field("collidersToEnable", &ObjectController::collidersToEnable);
    c.Field("collidersToDisable", &ObjectController::collidersToDisable);
}
