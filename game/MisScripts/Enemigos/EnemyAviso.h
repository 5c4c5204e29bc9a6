// A warning near an enemy: when the player walks into its volume it plays `audioAviso` once
// on the player's own source and, the first time only, outlines the view with the edge
// effect of the player's camera for `avisoDuration` seconds (or until the player leaves).
// Scene data: audioAviso, avisoDuration. The player's camera, edge effect and audio source
// are found on the first frame.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace locura {
class AudioSource;
class Camera;
class EdgeDetectionEffect;
}

class EnemyAviso final : public locura::Component {
public:
    locura::AudioClipPtr audioAviso;
    float avisoDuration = 2;
    locura::Ref<locura::EdgeDetectionEffect> edgeDetection;
    locura::Ref<locura::Camera> playerCamera;
    locura::Ref<locura::AudioSource> playerAudioSource;
    bool isAvisoActive = false;
    bool hasActivatedEffect = false;

    void OnStart() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;
    void OnDestroy() override;

private:
    void StartWarning();
    void SwitchEffectOff();
    locura::Routine EndWarningLater();
};
