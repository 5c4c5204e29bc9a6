// The rain loop: starts with the first scene that has one and plays on across every later
// scene load (its object survives loads). A rain in a later scene removes its own object.
// Looping is the AudioSource's own setting (scene data); the object must be a root. Scene data: none.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace locura {
class AudioSource;
}

class RainSound final : public locura::Component {
public:
    /// The rain of this process, or nullptr.
    static RainSound* Instance() { return instance.Get(); }

    locura::Ref<locura::AudioSource> audioSource;

    /// Starts the rain unless it is already playing.
    void PlayRainSound();

    void OnCreate() override;
    void OnStart() override;

private:
    static inline locura::Ref<RainSound> instance;
};
