#include "game/MisScripts/Escena/RainSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace locura;

void RainSound::OnCreate() {
    if (instance && instance.Get() != this) {
        Object().GetWorld().DestroyNow(&Object());
        return;
    }
    instance = this;
    Object().SurviveLoads();
    audioSource = GetComponent<AudioSource>();
    // A source listed after the rain on the object is not live yet: it starts on the first frame.
    if (audioSource && audioSource->IsActiveAndEnabled()) PlayRainSound();
}

void RainSound::OnStart() { PlayRainSound(); }

void RainSound::PlayRainSound() {
    AudioSource* source = audioSource.Get();
    if (source && !source->IsPlaying()) source->Play();
}

LOCURA_REGISTER(RainSound) { c.Op("PlayRainSound", &RainSound::PlayRainSound); }
