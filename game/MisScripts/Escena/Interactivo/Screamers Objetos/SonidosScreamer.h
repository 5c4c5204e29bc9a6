// A pair of sounds: activated, the first plays, and `delayBetweenAudios` seconds later the
// second takes over the same source (cutting the first off if it still sounds).
// Scene data: audioClip1, audioClip2, delayBetweenAudios.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/MisScripts/Player/Items.h"

namespace locura {
class AudioSource;
}

class SonidosScreamer final : public Items {
public:
    locura::AudioClipPtr audioClip1;
    locura::AudioClipPtr audioClip2;
    float delayBetweenAudios = 1;
    locura::Ref<locura::AudioSource> audioSource;

    void ActivateObject() override;
    void PlayAudiosWithDelay();

    void OnStart() override;

private:
    locura::Routine PlayBoth();
    void PlayOnSource(const locura::AudioClipPtr& clip);
};
