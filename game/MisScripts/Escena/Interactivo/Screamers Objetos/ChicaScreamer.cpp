/*
 * Turns the player's presence in the volume into the girl's visibility and the lamp's shadow mode.
 * Staying applies both and leaving undoes both, with lamp carrying the saved shadow setting from
 * one to the other.
 */
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/ChicaScreamer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void ChicaScreamer::OnStart() { ComprobarReferencias(*this, {{"chicaAzota", chicaAzota.Get() != nullptr}}); }

void ChicaScreamer::OnVolumeStay(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    if (SceneObject* girl = chicaAzota.Get()) girl->Activate();
    // Repeats with every stay call; Forzar saves the lamp's setting only on the first, or Hard
    // would be saved as the player's own.
    if (Light* light = LamparaJugador::Buscar(other.Object())) lamp.Forzar(*light, LightShadows::Hard);
}

void ChicaScreamer::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    if (SceneObject* girl = chicaAzota.Get()) girl->Deactivate();
    if (Light* light = LamparaJugador::Buscar(other.Object())) lamp.Restaurar(*light);
}

LOCURA_REGISTER(ChicaScreamer) { c.Field("chicaAzota", &ChicaScreamer::chicaAzota); }
