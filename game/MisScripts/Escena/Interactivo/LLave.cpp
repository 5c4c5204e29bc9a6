/*
 * Hands a key's pass to the inventory and removes the key from the scene. Interact() and AddKey()
 * both go through TryAddKey(), whose result tells whether the key was taken. The volume events
 * only keep isPlayerNearby up to date, and the pick-up does not depend on it.
 */
#include "game/MisScripts/Escena/Interactivo/LLave.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/MisScripts/Escena/Managers/AudioSceneManager.h"
#include "game/MisScripts/Escena/Managers/LlaveInventario.h"

using namespace locura;

void LLave::OnStart() {
    // The solid box is what the interaction ray finds; a trigger box beside it only senses.
    for (BoxCollider* box : Object().GetComponents<BoxCollider>()) {
        if (box->IsTrigger()) continue;
        // Stays unset when the object has no solid box; Interact() then has nothing to switch off.
        collider = box;
        break;
    }
}

void LLave::Interact() {
    Log::Info(kInteractLog);
    if (!TryAddKey()) return;
    // The object lasts until the end of the frame, so its solid box goes off now and the
    // interaction ray cannot find a key already taken. After a failed pick-up the box stays on.
    if (BoxCollider* box = collider.Get()) box->SetEnabled(false);
}

bool LLave::TryAddKey() {
    LlaveInventario* inventory = LlaveInventario::Instance();
    if (!inventory) {
        Log::Error("LLave en \"" + Object().Name() + "\": no hay LlaveInventario en la escena; la llave \"" + keyPass +
                   "\" se queda donde está");
        return false;
    }
    inventory->AddKey(keyPass);
    if (AudioSceneManager* sounds = AudioSceneManager::Instance()) sounds->Play(pickUpKey);
    DestroyObject(0);
    return true;
}

void LLave::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    Log::Info(kNearbyLog);
    isPlayerNearby = true;
}

void LLave::OnVolumeLeave(Collider& other) {
    if (other.Object().CompareTag("Player")) isPlayerNearby = false;
}

LOCURA_REGISTER(LLave) {
    c.Base<Items>().Base<IInteractable>();
    c.Field("keyPass", &LLave::keyPass);
    c.Field("pickUpKey", &LLave::pickUpKey);
    c.State("isPlayerNearby", &LLave::isPlayerNearby);
    c.Op("AddKey", &LLave::AddKey);
    c.Op("GetKeyPass", &LLave::GetKeyPass);
}
