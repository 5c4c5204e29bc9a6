#include "game/MisScripts/Escena/Managers2/PosicionPlayer.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

#include <glm/gtx/norm.hpp>

void PosicionPlayer::OnCreate() {
    if (!MiGameManager::HayDatosGuardadosEnLaEscenaActual()) return;
    const glm::vec3 guardada = MiGameManager::ObtenerPosicionGuardada();
    // Without a continue in this run the saved position is still the origin: keep the scene's start.
    if (glm::length2(guardada) < kOrigenCuadrado) return;
    GetTransform().SetPosition(guardada);
}

LOCURA_REGISTER(PosicionPlayer) {}
