/*
 * Mixes each step's voices into a WAV file when one is open, deriving frame counts from total
 * elapsed time.
 */
#include "engine/audio/VirtualAudioBackend.h"

#include <cmath>

namespace locura {

bool VirtualAudioBackend::SetOutputFile(const std::string& path, std::string& error) {
    writer.Close();
    // Restarts together with the writer's frame count, since Render subtracts one from the other.
    secondsWritten = 0;
    if (path.empty()) return true;
    return writer.Open(path, mixer.OutputRate(), 2, error);
}

void VirtualAudioBackend::Render(std::span<const AudioVoice> voices, double seconds) {
    if (!writer.IsOpen() || seconds <= 0) return;
    secondsWritten += seconds;
    // Rounding the total avoids drift: ten steps of 0.001 s give 441 frames, where rounding each
    // step would give 440.
    long target = std::lround(secondsWritten * mixer.OutputRate());
    long frames = target - writer.FramesWritten();
    if (frames <= 0) return;
    buffer.resize(2 * static_cast<size_t>(frames));
    mixer.Mix(voices, buffer.data(), static_cast<int>(frames));
    writer.Write(buffer.data(), frames);
}

} // namespace locura
