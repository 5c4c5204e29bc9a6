/*
 * Turns one use into a chain: Interact plays the timeline, its stopped event returns through a
 * listener, and OnCinematicaFinished asks ScreenFade for the scene change.
 */
#include "game/MisScripts/Escena/Interactivo/Telefono.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/media/TimelinePlayer.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"
#include "game/MisScripts/UI/ScreenFade.h"

using namespace locura;

void Telefono::OnStart() {
    audio = GetComponent<AudioSource>();
    hasStartedCinematic = false;
    ComprobarReferencias(*this, {{"audio", audio.Get() != nullptr}});
}

void Telefono::Interact() {
    TimelinePlayer* call = cinematica.Get();
    if (call && !hasStartedCinematic) {
        // Keeps later uses from adding a second listener or restarting the call.
        hasStartedCinematic = true;
        // Registered before Play() so no stop is missed; the captured reference is resolved again
        // when the event arrives.
        call->stopped.AddListener(*this, [this, pd = cinematica] {
            if (TimelinePlayer* stoppedCall = pd.Get()) OnCinematicaFinished(*stoppedCall);
        });
        call->Play();
    }
    AudioSource* ringing = audio.Get();
    if (ringing && ringing->IsPlaying() && ringing->loop) ringing->volume = 0;
}

void Telefono::OnCinematicaFinished(TimelinePlayer& pd) {
    // A timeline that is no longer the one in cinematica does not change the scene.
    if (&pd != cinematica.Get()) return;
    ScreenFade::FadeOutEnEscena("Telefono", sceneName);
}

LOCURA_REGISTER(Telefono) {
    c.Base<Items>();
    c.Field("audio", &Telefono::audio);
    c.Field("cinematica", &Telefono::cinematica);
    c.Field("sceneName", &Telefono::sceneName);
    c.Field("hasStartedCinematic", &Telefono::hasStartedCinematic);
    c.Op("Interact", &Telefono::Interact);
}
