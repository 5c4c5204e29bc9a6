/*
 * Runs a one-shot scare and ties the player's lamp shadows to it. OnStart looks the lamp up once;
 * entering triggers the scare item first and then sets the lamp. OnFrame undoes the forced shadows
 * once the spider's own active flag goes off. All of them act through the same lamp member.
 */
#include "game/MisScripts/Escena/Mis Triggers/ScreamerTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"
#include "game/MisScripts/Player/Items.h"

using namespace locura;

void ScreamerTrigger::OnStart() {
    ComprobarReferencias(*this, {{"screamerObject", screamerObject.Get() != nullptr}});
    SceneObject* player = Object().GetWorld().FindWithTag("Player");
    if (!player) return;
    LamparaJugador::Falta falta = LamparaJugador::Falta::Nada;
    playerLight = LamparaJugador::Buscar(*player, &falta);
    // The search reports what it could not find, so the warning can name the camera or the light.
    if (falta == LamparaJugador::Falta::Camara)
        Log::Warn("No se encontró la cámara del jugador por la etiqueta 'Player'.");
    else if (falta == LamparaJugador::Falta::Luz)
        Log::Warn("No se encontró la luz en la cámara del jugador.");
}

void ScreamerTrigger::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    SceneObject* target = screamerObject.Get();
    Items* scare = target ? target->GetComponent<Items>() : nullptr;
    // Without an Items on the target nothing happens on entry, lamp included, yet leaving still
    // disables the volume.
    if (!scare) return;
    scare->ActivateObject();
    Light* light = playerLight.Get();
    // Tested after the scare, so a missing light costs only the shadow change.
    if (!light) return;
    if (isSpiderScreamer) lamp.Forzar(*light, LightShadows::Hard);
    else lamp.Restaurar(*light);
}

void ScreamerTrigger::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    if (Collider* volume = GetComponent<Collider>()) volume->SetEnabled(false);
}

void ScreamerTrigger::OnFrame() {
    if (!isSpiderScreamer) return;
    SceneObject* spider = screamerObject.Get();
    Light* light = playerLight.Get();
    // Runs on every frame the spider is inactive, also before the scare.
    if (spider && !spider->ActiveSelf() && light) lamp.Restaurar(*light);
}

LOCURA_REGISTER(ScreamerTrigger) {
    c.Field("screamerObject", &ScreamerTrigger::screamerObject);
    c.Field("isSpiderScreamer", &ScreamerTrigger::isSpiderScreamer);
    c.Field("playerLight", &ScreamerTrigger::playerLight);
}
