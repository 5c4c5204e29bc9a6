// Where voices sound: the virtual backend (no device; can mix into a WAV file) or a real device
// (OpenAL). The audio system keeps every voice's clock; a backend is told when voices start,
// pause and stop, and renders each audio step.
#pragma once
#include "engine/audio/AudioVoice.h"

#include <span>
#include <string_view>

namespace locura {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;

    /// The voice begins to sound at its position: newly played, or resumed after a pause.
    virtual void VoiceStarted(const AudioVoice&) {}
    virtual void VoicePaused(const AudioVoice&) {}
    /// The voice jumped to another position while sounding.
    virtual void VoiceMoved(const AudioVoice&) {}
    /// The voice is gone: stopped, or ended by itself.
    virtual void VoiceStopped(const AudioVoice&) {}
    /// One audio step: `voices` (paused ones included) carry fresh gain, pan, pitch and loop and
    /// the position they start this step at; `seconds` of real time follow.
    virtual void Render(std::span<const AudioVoice> voices, double seconds) = 0;
    /// The whole output holds (true) or goes on (false), every voice where it is; voices
    /// started meanwhile begin on resume. Voices keep their own paused state through it.
    virtual void SetDevicePaused(bool /*paused*/) {}
};

} // namespace locura
