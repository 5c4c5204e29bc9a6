// The ghost that pops up: hidden from its first frame; activated, it shows up with its scream
// (when `playScreamerSound` is set and the clip is there) and hides again after
// `timerScream` seconds. Activation works whether the object starts active or inactive.
// Scene data: timerScream, playScreamerSound, audioClipScream.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/MisScripts/Player/Items.h"

namespace locura {
class AudioSource;
}

class EnemigoScreamer final : public Items {
public:
    float timerScream = 0;
    bool playScreamerSound = true;
    locura::AudioClipPtr audioClipScream;
    locura::Ref<locura::AudioSource> audioSource;

    void ActivateObject() override;
    void ScreamerGhost();

    void OnStart() override;

private:
    locura::Routine HideAfterScare();
    bool activated = false;
};
