// The device backend on OpenAL Soft. Each voice is an OpenAL source playing a buffer made from
// its clip; gain, pan and pitch come from the audio system, so the device sounds like the
// virtual backend's mix (sources are listener-relative, OpenAL's own rolloff is off). A device
// pause stops the device's mixing (ALC_SOFT_pause_device); where that is missing, and on
// loopback devices, the sounding sources are paused together and played again on resume.
#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace locura {

class OpenALBackend final : public AudioBackend {
public:
    /// Opens `deviceName` ("" for the default device). nullptr with the reason in `error`.
    static std::unique_ptr<OpenALBackend> Open(const std::string& deviceName, std::string& error);
    /// A loopback device: no hardware, the caller pulls the rendered sound with RenderSamples.
    static std::unique_ptr<OpenALBackend> OpenLoopback(int sampleRate, std::string& error);
    ~OpenALBackend() override;

    std::string_view Name() const override { return "openal"; }
    /// The device's name as OpenAL reports it.
    const std::string& DeviceName() const;
    /// Loopback devices only: renders `frames` stereo float frames into `out`.
    void RenderSamples(float* out, int frames);

    void VoiceStarted(const AudioVoice& voice) override;
    void VoicePaused(const AudioVoice& voice) override;
    void VoiceMoved(const AudioVoice& voice) override;
    void VoiceStopped(const AudioVoice& voice) override;
    void Render(std::span<const AudioVoice> voices, double seconds) override;
    void SetDevicePaused(bool paused) override;

    struct Impl;

private:
    explicit OpenALBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace locura
