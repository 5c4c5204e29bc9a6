/*
 * Plays the girl's two clips through the audio source on her own object. Both animation calls end
 * in PlayOnce, the one place that deals with a missing source or clip.
 */
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/ChicaGolpea.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void ChicaGolpea::OnStart() {
    // Replaces any source the scene data put in this field with the one on the girl's object.
    audio = GetComponent<AudioSource>();
    ComprobarReferencias(*this, {{"audio", audio.Get() != nullptr}});
}

void ChicaGolpea::PlayAudioGolpe() { PlayOnce(audioGolpePared); }

void ChicaGolpea::PlayAudioCae() { PlayOnce(audioCae); }

void ChicaGolpea::PlayOnce(const AudioClipPtr& clip) {
    // The animation may call in before the first frame: the girl shows and animates at once.
    if (!audio) audio = GetComponent<AudioSource>();
    AudioSource* source = audio.Get();
    // A missing clip is passed over in silence, since the check in OnStart covers only the source.
    if (source && clip) source->PlayOneShot(clip);
}

LOCURA_REGISTER(ChicaGolpea) {
    c.Field("audio", &ChicaGolpea::audio);
    c.Field("audioGolpePared", &ChicaGolpea::audioGolpePared);
    c.Field("audioCae", &ChicaGolpea::audioCae);
    c.Op("PlayAudioGolpe", &ChicaGolpea::PlayAudioGolpe);
    c.Op("PlayAudioCae", &ChicaGolpea::PlayAudioCae);
}
