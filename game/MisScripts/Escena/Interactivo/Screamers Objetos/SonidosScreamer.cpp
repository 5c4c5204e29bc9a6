/*
 * Sends two clips through one audio source with a timed routine between them. Activation wakes the
 * object, makes sure a source is known, then starts the routine.
 */
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/SonidosScreamer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void SonidosScreamer::OnStart() {
    // A source already assigned is kept; the object's own is only the fallback.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    ComprobarReferencias(*this, {{"audioSource", audioSource.Get() != nullptr},
                                 {"audioClip1", audioClip1 != nullptr},
                                 {"audioClip2", audioClip2 != nullptr}});
}

void SonidosScreamer::ActivateObject() { PlayAudiosWithDelay(); }

void SonidosScreamer::PlayAudiosWithDelay() {
    Object().Activate();
    // Looked up here too, because an activation may come before OnStart has run.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    StartRoutine(PlayBoth());
}

Routine SonidosScreamer::PlayBoth() {
    PlayOnSource(audioClip1);
    co_await Wait{delayBetweenAudios};
    PlayOnSource(audioClip2);
}

void SonidosScreamer::PlayOnSource(const AudioClipPtr& clip) {
    AudioSource* source = audioSource.Get();
    // A missing clip skips only its own sound; the wait and the other clip go ahead.
    if (!source || !clip) return;
    source->clip = clip;
    source->Play();
}

LOCURA_REGISTER(SonidosScreamer) {
    c.Base<Items>();
    c.Field("audioClip1", &SonidosScreamer::audioClip1);
    c.Field("audioClip2", &SonidosScreamer::audioClip2);
    c.Field("delayBetweenAudios", &SonidosScreamer::delayBetweenAudios);
    c.Field("audioSource", &SonidosScreamer::audioSource);
    c.Op("PlayAudiosWithDelay", &SonidosScreamer::PlayAudiosWithDelay);
}
