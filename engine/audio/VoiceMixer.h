// Renders voices into an interleaved stereo float buffer at the output rate: pitch and rate
// by linear resampling, gain, and balance pan. It reads voices and never advances them.
#pragma once
#include "engine/audio/AudioVoice.h"

#include <span>

namespace locura {

class VoiceMixer {
public:
    static constexpr int kDefaultRate = 44100;

    explicit VoiceMixer(int outputRate = kDefaultRate) : rate(outputRate) {}
    int OutputRate() const { return rate; }

    /// Writes `frames` stereo frames (2 x frames floats) of every unpaused voice into `out`,
    /// replacing what was there.
    void Mix(std::span<const AudioVoice> voices, float* out, int frames) const;
    /// Adds `frames` stereo frames of one voice to `out`, from its position on.
    void AddVoice(const AudioVoice& voice, float* out, int frames) const;

private:
    int rate;
};

} // namespace locura
