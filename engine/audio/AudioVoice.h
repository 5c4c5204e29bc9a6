// One playing sound: a clip on a source, with its play position on the real-time clock.
// The audio system owns voices; backends only render them.
#pragma once
#include "engine/audio/AudioClip.h"

#include <cstdint>

namespace locura {

class AudioSource;

struct AudioVoice {
    uint64_t id = 0;
    AudioSource* source = nullptr;
    AudioClipPtr clip;
    /// Sample frames into the clip (fractional: pitch resamples).
    double position = 0;
    /// PlayOneShot's volume scale.
    float volumeScale = 1;
    bool oneShot = false;
    bool paused = false;

    // Refreshed from the source and the listener before every audio step.
    float pitch = 1;
    /// Linear gain: source volume x volume scale x mixer group x distance rolloff (0 when muted).
    float gain = 1;
    /// Balance, -1 left .. +1 right.
    float pan = 0;
    bool loop = false;

    double Seconds() const { return clip && clip->SampleRate() > 0 ? position / clip->SampleRate() : 0.0; }
};

} // namespace locura
