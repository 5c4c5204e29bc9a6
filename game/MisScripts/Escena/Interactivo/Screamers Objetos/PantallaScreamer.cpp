/*
 * Takes a screen from off to scare and back to off. ShowOff is the resting state, used both at the
 * start and when the scare ends; ScreamerTV sets the same three parts, picture, light and sound,
 * the other way and starts the routine that returns to rest. Once off, the screen can be activated
 * again.
 */
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/PantallaScreamer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void PantallaScreamer::OnStart() {
    ComprobarReferencias(*this, {{"Display", Display.Get() != nullptr},
                                 {"OffMaterial", OffMaterial != nullptr},
                                 {"RenderMaterial", RenderMaterial != nullptr},
                                 {"pointlightSpot", pointlightSpot.Get() != nullptr},
                                 {"audioScreen", audioScreen.Get() != nullptr}});
    // A scare begun before the first frame is left running; ShowOff here would blank the picture
    // and stop the sound at once.
    if (!activated) ShowOff();
}

void PantallaScreamer::ShowOff() {
    // A missing material leaves the current one on the screen, while the light and the sound still
    // go off.
    if (MeshRenderer* screen = Display.Get(); screen && OffMaterial) screen->SetSharedMaterial(OffMaterial);
    if (Light* glow = pointlightSpot.Get()) glow->SetEnabled(false);
    if (AudioSource* sound = audioScreen.Get()) sound->Stop();
}

void PantallaScreamer::ActivateObject() { ScreamerTV(); }

void PantallaScreamer::ScreamerTV() {
    activated = true;
    Object().Activate();
    if (MeshRenderer* screen = Display.Get(); screen && RenderMaterial) screen->SetSharedMaterial(RenderMaterial);
    if (Light* glow = pointlightSpot.Get()) glow->SetEnabled(true);
    if (AudioSource* sound = audioScreen.Get()) sound->Play();
    StartRoutine(SwitchOffAfterScare());
}

Routine PantallaScreamer::SwitchOffAfterScare() {
    // The timer ends the scare, not the clip: with timerScream at 3, one activation lasts 3 s, and
    // a 5 s clip is stopped at that point.
    co_await Wait{timerScream};
    ShowOff();
}

LOCURA_REGISTER(PantallaScreamer) {
    c.Base<Items>();
    c.Field("Display", &PantallaScreamer::Display);
    c.Field("OffMaterial", &PantallaScreamer::OffMaterial);
    c.Field("RenderMaterial", &PantallaScreamer::RenderMaterial);
    c.Field("pointlightSpot", &PantallaScreamer::pointlightSpot);
    c.Field("audioScreen", &PantallaScreamer::audioScreen);
    c.Field("timerScream", &PantallaScreamer::timerScream);
    c.Op("ScreamerTV", &PantallaScreamer::ScreamerTV);
}
