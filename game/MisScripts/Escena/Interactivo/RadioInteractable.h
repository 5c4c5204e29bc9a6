// The radio: on from the first frame; each use flips it. Off silences its broadcast, plays
// the switch-off click at the radio, pauses the music it controls and lets the big enemy out
// in place of the small one; on undoes all of it, the music going on where it stopped.
// Scene data: enemyChico, enemyGrande, radioAudioSource, backgroundMusic, turnOffSound.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/Items.h"

namespace locura {
class AudioSource;
class SceneObject;
}

class RadioInteractable final : public Items, public IInteractable {
public:
    locura::Ref<locura::SceneObject> enemyChico;
    locura::Ref<locura::SceneObject> enemyGrande;
    locura::Ref<locura::AudioSource> radioAudioSource;
    locura::Ref<locura::AudioSource> backgroundMusic;
    locura::AudioClipPtr turnOffSound;
    bool isRadioOn = true;
    bool isPlayerNearby = false;

    void Interact() override;
    void SetRadioState(bool isOn);

    void OnStart() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;
};
