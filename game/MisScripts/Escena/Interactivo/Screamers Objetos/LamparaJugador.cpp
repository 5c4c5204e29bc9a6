/*
 * Finds the player's lamp and lends it a shadow mode. forzada also marks that ajuste holds a saved
 * setting, which ties Restaurar to the lamp Forzar last took.
 */
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/LamparaJugador.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

using namespace locura;

Light* LamparaJugador::Buscar(const SceneObject& player, Falta* falta) {
    Camera* camera = player.GetComponentInChildren<Camera>();
    Light* lamp = camera ? camera->Object().GetComponentInChildren<Light>() : nullptr;
    if (falta) *falta = !camera ? Falta::Camara : (!lamp ? Falta::Luz : Falta::Nada);
    return lamp;
}

void LamparaJugador::Forzar(Light& lamp, LightShadows mode) {
    // With a lamp at None, the first Forzar to Hard saves None, a second saves nothing, and
    // Restaurar gives None back.
    if (forzada.Get() != &lamp) {
        forzada = &lamp;
        ajuste = lamp.shadows;
    }
    lamp.shadows = mode;
}

void LamparaJugador::Restaurar(Light& lamp) {
    if (forzada.Get() != &lamp) return;
    lamp.shadows = ajuste;
    forzada = nullptr;
}
