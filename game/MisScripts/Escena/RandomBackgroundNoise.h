// Ambient noises at random moments from random places: after a first wait of
// initialDelayMin..initialDelayMax seconds, plays a random clip of backgroundNoises from a
// random one of soundOrigins (its own object moves there), then waits minDelay..maxDelay
// seconds beyond the clip's end, for as long as the object lives. Game time.
// Scene data: backgroundNoises, soundOrigins (transforms), minDelay, maxDelay,
// initialDelayMin, initialDelayMax. Plays on the AudioSource of its own object.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace locura {
class AudioSource;
class Transform;
}

class RandomBackgroundNoise final : public locura::Component {
public:
    std::vector<locura::AudioClipPtr> backgroundNoises;
    std::vector<locura::Ref<locura::Transform>> soundOrigins;
    float minDelay = 5;
    float maxDelay = 15;
    float initialDelayMin = 10;
    float initialDelayMax = 30;
    locura::Ref<locura::AudioSource> audioSource;

    void OnStart() override;

private:
    locura::Routine PlayNoises();
    /// Plays one noise and returns its clip's length in seconds.
    double PlayOne();
};
