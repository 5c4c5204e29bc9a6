/*
 * Freezes the game around a timed message. OnVolumeEnter shows the text, starts the sound and sets
 * the time scale to 0 before it starts the routine, which does the waiting. The way back lies in
 * the destructor of a local object of that routine, not in its last lines.
 */
#include "game/MisScripts/Escena/Mis Triggers/MensajeActivator.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"

using namespace locura;

namespace {
void MostrarTexto(const Ref<Text>& texto, bool visible) {
    if (Text* t = texto.Get()) t->Object().SetActive(visible);
}

// Lives in the routine's frame: whether the routine ends or is cancelled, the game runs again.
struct TiempoRestaurado {
    Ref<Text> texto;
    // Hides the text again because a routine cancelled during its first wait never reaches its own
    // hiding step. The time scale becomes 1, whatever it was before the message.
    ~TiempoRestaurado() {
        MostrarTexto(texto, false);
        Time::SetTimeScale(1);
    }
};
} // namespace

void MensajeActivator::OnStart() { audioSource = GetComponent<AudioSource>(); }

void MensajeActivator::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player") || triggered) return;
    triggered = true;
    MostrarTexto(messageText, true);
    // Without a source or a clip the message is silent, but the freeze still follows.
    if (AudioSource* source = audioSource.Get(); source && audioClip) {
        source->clip = audioClip;
        source->Play();
    }
    Time::SetTimeScale(0);
    StartRoutine(MostrarMensaje());
}

Routine MensajeActivator::MostrarMensaje() {
    // Declared ahead of the first wait, so it is already in place whenever the routine is
    // suspended.
    TiempoRestaurado restaurar{messageText};
    // Real time: game time stands still while the message is read.
    co_await WaitReal{displayTime};
    // With the default times the text goes after 3 real seconds and the game resumes after 5.
    MostrarTexto(messageText, false);
    co_await WaitReal{pauseDuration};
}

LOCURA_REGISTER(MensajeActivator) {
    c.Field("messageText", &MensajeActivator::messageText);
    c.Field("audioClip", &MensajeActivator::audioClip);
    c.Field("displayTime", &MensajeActivator::displayTime);
    c.Field("pauseDuration", &MensajeActivator::pauseDuration);
    c.Field("audioSource", &MensajeActivator::audioSource);
    c.Field("triggered", &MensajeActivator::triggered);
}
