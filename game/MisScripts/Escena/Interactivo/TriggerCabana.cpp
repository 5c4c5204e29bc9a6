/*
 * The volume events record whether the player is inside, and OnFrame combines that flag with the
 * door's state to switch the enemy trigger on.
 */
#include "game/MisScripts/Escena/Interactivo/TriggerCabana.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/MisScripts/Escena/Interactivo/Puertas.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void TriggerCabana::OnStart() {
    ComprobarReferencias(*this, {{"puerta", puerta.Get() != nullptr}, {"triggerEnemigo", triggerEnemigo.Get() != nullptr}});
}

void TriggerCabana::OnVolumeEnter(Collider& other) {
    if (other.Object().CompareTag("Player")) playerInsideTrigger = true;
}

void TriggerCabana::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    // Without clearing this, the next OnFrame with a shut door would switch the trigger back on.
    playerInsideTrigger = false;
    if (SceneObject* enemyTrigger = triggerEnemigo.Get()) enemyTrigger->Deactivate();
}

void TriggerCabana::OnFrame() {
    Puertas* door = puerta.Get();
    SceneObject* enemyTrigger = triggerEnemigo.Get();
    // An open door only holds back the activation: a trigger already on stays on until the player
    // leaves.
    if (!playerInsideTrigger || !door || !enemyTrigger || door->IsOpen()) return;
    enemyTrigger->Activate();
}

LOCURA_REGISTER(TriggerCabana) {
    c.Field("puerta", &TriggerCabana::puerta);
    c.Field("triggerEnemigo", &TriggerCabana::triggerEnemigo);
    c.Field("playerInsideTrigger", &TriggerCabana::playerInsideTrigger);
}
