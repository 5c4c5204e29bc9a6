// The backend without a device: voices keep time on the audio system's clock and make no sound,
// unless an output file is set, in which case every step is mixed into it (44.1 kHz, 16-bit
// stereo WAV) so a headless run can be listened to and measured.
#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/audio/WavWriter.h"

#include <string>
#include <vector>

namespace locura {

class VirtualAudioBackend final : public AudioBackend {
public:
    std::string_view Name() const override { return "virtual"; }

    /// Starts writing `path` from the next step on ("" stops writing). False with `error`.
    bool SetOutputFile(const std::string& path, std::string& error);
    const std::string& OutputFile() const { return writer.Path(); }
    bool Writing() const { return writer.IsOpen(); }
    long FramesWritten() const { return writer.FramesWritten(); }
    /// Finishes the file (it is complete after every step anyway).
    void CloseOutput() { writer.Close(); }

    void Render(std::span<const AudioVoice> voices, double seconds) override;

private:
    VoiceMixer mixer;
    WavWriter writer;
    double secondsWritten = 0;  // real time covered so far; frame counts follow it without drift
    std::vector<float> buffer;
};

} // namespace locura
