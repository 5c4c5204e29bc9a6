/*
 * Keeps one shared sound player and plays one-shot clips through its source. OnCreate settles
 * which instance stays before it looks up the source, and both play methods quietly do nothing
 * without a clip or source.
 */
#include "game/MisScripts/Player/PlayerAudioInteraction.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace locura;

void PlayerAudioInteraction::OnCreate() {
    if (instance && instance.Get() != this) {
        Object().GetWorld().DestroyNow(&Object());
        // The object has just been destroyed, so nothing of it may be touched from here on.
        return;
    }
    instance = this;
    audioSource = GetComponent<AudioSource>();
}

void PlayerAudioInteraction::PlaySound(AudioClipPtr clip) {
    AudioSource* source = audioSource.Get();
    if (!clip || !source) return;
    source->PlayOneShot(std::move(clip));
}

void PlayerAudioInteraction::PlaySoundWithVariation(AudioClipPtr clip) {
    AudioSource* source = audioSource.Get();
    if (!clip || !source) return;
    // Set before playing, so that this clip gets the drawn values.
    source->volume = Random::Range(kMinVolume, kMaxVolume);
    source->pitch = Random::Range(kMinPitch, kMaxPitch);
    source->PlayOneShot(std::move(clip));
}

LOCURA_REGISTER(PlayerAudioInteraction) {
    c.Op("PlaySound", &PlayerAudioInteraction::PlaySound);
    c.Op("PlaySoundWithVariation", &PlayerAudioInteraction::PlaySoundWithVariation);
}
