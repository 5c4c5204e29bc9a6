/*
 * Switches a lamp from its armed look to its burst one. OnStart arms it and ScreamerLamp bursts
 * it, setting the same four parts, light, sparks, sound and emission, to opposite states. burst is
 * set once and not cleared, so an OnStart that comes later leaves the lamp burst.
 */
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/LuzScreamer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

namespace {
constexpr const char* kEmission = "_EMISSION";
}

void LuzScreamer::OnStart() {
    ComprobarReferencias(*this, {{"pointlightSpot", pointlightSpot.Get() != nullptr},
                                 {"electricalVFX", electricalVFX.Get() != nullptr},
                                 {"audioLamp", audioLamp.Get() != nullptr}});
    Material* glow = LampMaterial();
    if (burst) return;
    if (Light* light = pointlightSpot.Get()) light->SetEnabled(true);
    if (SceneObject* sparks = electricalVFX.Get()) sparks->Deactivate();
    if (glow) glow->EnableKeyword(kEmission);
    if (AudioSource* sound = audioLamp.Get()) sound->Stop();
}

Material* LuzScreamer::LampMaterial() {
    // The instance is fetched once and kept, so arming and bursting change the keyword on the same
    // material, whichever comes first. Without a renderer this stays null and the callers skip the
    // glow.
    if (mat) return mat;
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) mat = renderer->GetMaterialInstance();
    return mat;
}

void LuzScreamer::ActivateObject() { ScreamerLamp(); }

void LuzScreamer::ScreamerLamp() {
    // Set before Activate, so an OnStart that follows the activation finds the burst already
    // recorded.
    burst = true;
    Object().Activate();
    if (Light* light = pointlightSpot.Get()) light->SetEnabled(false);
    if (SceneObject* sparks = electricalVFX.Get()) sparks->Activate();
    if (AudioSource* sound = audioLamp.Get()) sound->Play();
    if (Material* glow = LampMaterial()) glow->DisableKeyword(kEmission);
}

LOCURA_REGISTER(LuzScreamer) {
    c.Base<Items>();
    c.Field("pointlightSpot", &LuzScreamer::pointlightSpot);
    c.Field("electricalVFX", &LuzScreamer::electricalVFX);
    c.Field("audioLamp", &LuzScreamer::audioLamp);
    c.Op("ScreamerLamp", &LuzScreamer::ScreamerLamp);
}
