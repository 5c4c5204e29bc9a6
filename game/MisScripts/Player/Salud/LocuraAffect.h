// A madness zone: while the player stays in its trigger volume it raises (or lowers) madness
// every physics step by locuraModificacionExterna x the time spent inside, so the total grows
// with the square of that time. A raising zone lays the camera's colour overlay over the view;
// each zone's drone plays while the player is inside and is started only when it is not
// already playing. Scene data: locuraModificacionExterna, incrementarLocura, audioIncremento,
// audioDecremento.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace locura {
class AudioSource;
class Camera;
class ColorOverlayEffect;
}

class LocuraAffect final : public locura::Component {
public:
    static constexpr float kOverlayTarget = 18;

    float locuraModificacionExterna = 0;
    bool incrementarLocura = true;
    locura::AudioClipPtr audioIncremento;
    locura::AudioClipPtr audioDecremento;
    float tiempoDentro = 0;
    locura::Ref<locura::Camera> playerCamera;
    locura::Ref<locura::ColorOverlayEffect> overlay;
    float intensityTarget = 0;
    float intensitySpeed = 16;
    locura::Ref<locura::AudioSource> audioSource;
    bool isPlayingAudio = false;

    void OnStart() override;
    void OnFrame() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeStay(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

private:
    const locura::AudioClipPtr& ZoneClip() const { return incrementarLocura ? audioIncremento : audioDecremento; }
    void KeepDronePlaying();
};
