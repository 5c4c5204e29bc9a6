// A message shown once when the player walks into this trigger volume: the message object is
// shown, a clip plays, and the game stands still (time scale 0) for `displayTime` real seconds
// with the message and `pauseDuration` more without it. If the routine is cancelled (the object
// switched off or destroyed) the message is hidden and the game runs again at once.
// Scene data: messageText (its object hidden until shown), audioClip, displayTime, pauseDuration.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace locura {
class AudioSource;
class Text;
}

class MensajeActivator final : public locura::Component {
public:
    locura::Ref<locura::Text> messageText;
    locura::AudioClipPtr audioClip;
    float displayTime = 3;
    float pauseDuration = 2;
    locura::Ref<locura::AudioSource> audioSource;
    bool triggered = false;

    void OnStart() override;
    void OnVolumeEnter(locura::Collider& other) override;

private:
    locura::Routine MostrarMensaje();
};
