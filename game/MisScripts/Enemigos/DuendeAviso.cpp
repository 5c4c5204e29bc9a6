/*
 * The player's entry starts two separate routines, one for the sounds and one for the reveal, so
 * their waits run side by side from the same moment. sonidosReproducidos is set before either
 * starts and is not cleared here, so later entries do nothing.
 */
#include "game/MisScripts/Enemigos/DuendeAviso.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

using namespace locura;

void DuendeAviso::OnStart() { audioSource = GetComponent<AudioSource>(); }

void DuendeAviso::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player") || sonidosReproducidos) return;
    sonidosReproducidos = true;
    StartRoutine(PlaySounds());
    StartRoutine(ShowLater());
}

Routine DuendeAviso::PlaySounds() {
    if (sonidosAviso.empty()) co_return;
    const int count = static_cast<int>(sonidosAviso.size());
    const size_t first = static_cast<size_t>(Random::Range(count));
    // The two draws are independent, so the same clip can come up twice.
    const size_t second = static_cast<size_t>(Random::Range(count));
    PlayOnce(first);
    co_await Wait{tiempoIntermedio};
    PlayOnce(second);
}

// Checks everything on each call, because the second sound comes after a wait in which the source
// or the list may have changed. A null clip is skipped.
void DuendeAviso::PlayOnce(size_t index) {
    AudioSource* source = audioSource.Get();
    if (source && index < sonidosAviso.size() && sonidosAviso[index]) source->PlayOneShot(sonidosAviso[index]);
}

// With the default times the sounds play at 0 s and 1 s and the object shows at 3 s.
Routine DuendeAviso::ShowLater() {
    co_await Wait{tiempoParaActivar};
    SceneObject* gnome = objetoParaActivar.Get();
    if (gnome && !gnome->ActiveSelf()) gnome->Activate();
}

LOCURA_REGISTER(DuendeAviso) {
    c.Field("objetoParaActivar", &DuendeAviso::objetoParaActivar);
    c.Field("sonidosAviso", &DuendeAviso::sonidosAviso);
    c.Field("tiempoIntermedio", &DuendeAviso::tiempoIntermedio);
    c.Field("tiempoParaActivar", &DuendeAviso::tiempoParaActivar);
    c.Field("audioSource", &DuendeAviso::audioSource);
    c.Field("sonidosReproducidos", &DuendeAviso::sonidosReproducidos);
}
