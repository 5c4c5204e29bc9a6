/*
 * Filters volume entries by the player's tag and hands the saving itself to MiGameManager.
 */
#include "game/MisScripts/Escena/Managers2/TriggerGuardar.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

void TriggerGuardar::OnVolumeEnter(locura::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    MiGameManager::GuardarPosicionYEscena();
    // GuardarPosicionYEscena returns nothing, so this line marks the call, not its result.
    locura::Log::Info(" Los datos han sido guardados");
}

LOCURA_REGISTER(TriggerGuardar) {}
