// A trigger volume at the end of a level section: a player walking in starts a routine that
// waits, optionally stages a scare (objects appear, the player's view gets film noise, a sound
// plays), waits again and fades into `sceneName`. Each entry starts another routine.
// Scene data: sceneName, enableEvents, waitTimeBeforeEvents, timeBeforeSceneChange,
// objectsToActivate, audioSource, eventSound.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace locura {
class AudioSource;
class Camera;
class FilmNoiseEffect;
}

class SceneChangeTrigger final : public locura::Component {
public:
    std::string sceneName;
    locura::Ref<locura::Camera> playerCamera;
    locura::Ref<locura::FilmNoiseEffect> noiseEffect;
    bool enableEvents = false;
    float waitTimeBeforeEvents = 2;
    float timeBeforeSceneChange = 3;
    std::vector<locura::Ref<locura::SceneObject>> objectsToActivate;
    locura::Ref<locura::AudioSource> audioSource;
    locura::AudioClipPtr eventSound;

    void ActivateObjects();
    void PlayEventSound();

    void OnStart() override;
    void OnVolumeEnter(locura::Collider& other) override;

private:
    locura::Routine CambiarEscena();
};
