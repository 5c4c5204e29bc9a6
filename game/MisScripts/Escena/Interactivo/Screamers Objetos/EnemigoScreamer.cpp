/*
 * Shows the ghost for a set time, then hides it through a routine that ScreamerGhost starts. The
 * activated flag settles the order between ScreamerGhost and OnStart: a ghost activated before its
 * first frame is not hidden by it.
 */
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/EnemigoScreamer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void EnemigoScreamer::OnStart() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!activated) Object().Deactivate();
}

void EnemigoScreamer::ActivateObject() { ScreamerGhost(); }

void EnemigoScreamer::ScreamerGhost() {
    activated = true;
    Object().Activate();
    // When the activation comes before the first frame, OnStart has not looked up the source yet,
    // so it is done here too.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (playScreamerSound && audioClipScream) {
        if (AudioSource* source = audioSource.Get()) {
            source->clip = audioClipScream;
            source->Play();
        } else {
            // Reached only when a scream is wanted and its clip exists, so a ghost meant to be
            // silent gives no warning.
            ComprobarReferencias(*this, {{"audioSource", false}});
        }
    }
    StartRoutine(HideAfterScare());
}

Routine EnemigoScreamer::HideAfterScare() {
    co_await Wait{timerScream};
    Object().Deactivate();
}

LOCURA_REGISTER(EnemigoScreamer) {
    c.Base<Items>();
    c.Field("timerScream", &EnemigoScreamer::timerScream);
    c.Field("playScreamerSound", &EnemigoScreamer::playScreamerSound);
    c.Field("audioClipScream", &EnemigoScreamer::audioClipScream);
    c.Field("audioSource", &EnemigoScreamer::audioSource);
    c.Op("ScreamerGhost", &EnemigoScreamer::ScreamerGhost);
}
