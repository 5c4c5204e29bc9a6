// Walking and running sounds: one random clip when walking starts and one when running starts
// (a runner walks too, so both play), each cut off by stopping the source when its state ends.
// Stopping for one state also silences the other's clip without clearing its flag.
// Scene data: sonidosStartRun, sonidosRunning, sonidosWalking, audioSource,
// movementController, runningVolume, walkingVolume (and the two run-time flags).
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace locura {
class AudioSource;
}
class MovementController;

class PlayerSoundCorre final : public locura::Component {
public:
    std::vector<locura::AudioClipPtr> sonidosStartRun;
    std::vector<locura::AudioClipPtr> sonidosRunning;
    std::vector<locura::AudioClipPtr> sonidosWalking;
    locura::Ref<locura::AudioSource> audioSource;
    locura::Ref<MovementController> movementController;
    bool isPlayingRunningSound = false;
    bool isPlayingWalkingSound = false;
    float runningVolume = 1;
    float walkingVolume = 0.5f;

    /// For the on-screen run control: a random start-of-run clip at runningVolume.
    void PlaySonidoStartRun();
    void PlaySonidoRunning();
    void PlaySonidoWalking();

    void OnFrame() override;

private:
    void PlayRandom(const std::vector<locura::AudioClipPtr>& clips, float volume);
    void StopSource();
    bool ControllerRuns() const;
    bool ControllerWalks() const;
};
