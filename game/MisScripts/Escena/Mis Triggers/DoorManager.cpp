/*
 * Drives a list of doors from a single player entry, and offers the same door and collider actions
 * as registered operations. OnVolumeEnter sets its guard flag, chooses between opening and
 * closing, then switches off the colliders. Each loop skips empty references, so a missing door or
 * collider does not stop the rest.
 */
#include "game/MisScripts/Escena/Mis Triggers/DoorManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/MisScripts/Escena/Interactivo/Puertas.h"

using namespace locura;

void DoorManager::OnVolumeEnter(Collider& other) {
    if (playerEntered || !other.Object().CompareTag("Player")) return;
    // This flag alone already blocks a second run, even when triggerCollider is empty and no
    // volume is switched off.
    playerEntered = true;
    if (openDoors) OpenAllDoors();
    else CloseAllDoors();
    if (disableColliders) DisableColliders();
    DisableTriggerCollider();
}

void DoorManager::OpenAllDoors() {
    for (const Ref<Puertas>& door : doors)
        if (Puertas* d = door.Get()) d->OpenClose();
}

void DoorManager::CloseAllDoors() {
    for (const Ref<Puertas>& door : doors) {
        Puertas* d = door.Get();
        if (!d) continue;
        // OpenClose toggles, so the door is first marked open; a door that was already closed
        // would otherwise open.
        d->SetIsOpen(true);
        d->OpenClose();
        // Comes after the toggle, so the closing runs under the key setting the door had before.
        d->SetIsNeedKey(true);
    }
}

void DoorManager::SoloAbre() {
    for (const Ref<Puertas>& door : doors) {
        // Logged once per list entry, empty references included.
        Log::Info(kSoloAbreLog);
        Puertas* d = door.Get();
        if (!d) continue;
        // Lifted before the toggle, so OpenClose no longer meets the key requirement.
        d->SetIsNeedKey(false);
        d->OpenClose();
    }
}

void DoorManager::DisableColliders() {
    for (const Ref<Collider>& collider : collidersToDisable)
        if (Collider* c = collider.Get()) c->SetEnabled(false);
}

void DoorManager::DisableTriggerCollider() {
    if (Collider* c = triggerCollider.Get()) c->SetEnabled(false);
}

// Switches the volume back on but leaves playerEntered as it is, so after a first entry
// OnVolumeEnter still returns early.
void DoorManager::EnableTriggerCollider() {
    if (Collider* c = triggerCollider.Get()) c->SetEnabled(true);
}

LOCURA_REGISTER(DoorManager) {
    c.Field("doors", &DoorManager::doors);
    c.Field("collidersToDisable", &DoorManager::collidersToDisable);
    c.Field("triggerCollider", &DoorManager::triggerCollider);
    c.Field("openDoors", &DoorManager::openDoors);
    c.Field("disableColliders", &DoorManager::disableColliders);
    c.State("playerEntered", &DoorManager::playerEntered);
    c.Op("OpenAllDoors", &DoorManager::OpenAllDoors);
    c.Op("CloseAllDoors", &DoorManager::CloseAllDoors);
    c.Op("SoloAbre", &DoorManager::SoloAbre);
    c.Op("DisableColliders", &DoorManager::DisableColliders);
    c.Op("DisableTriggerCollider", &DoorManager::DisableTriggerCollider);
    c.Op("EnableTriggerCollider", &DoorManager::EnableTriggerCollider);
}
