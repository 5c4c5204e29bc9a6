/*
 * Wraps a libsndfile handle whose null state means closed, which makes Write and Close harmless
 * without an open file.
 */
#include "engine/audio/WavWriter.h"

#include <sndfile.h>

namespace locura {

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& target, int sampleRate, int channels, std::string& error) {
    Close();
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file = sf_open(target.c_str(), SFM_WRITE, &info);
    if (!file) {
        // A null handle asks libsndfile for the error of the failed open.
        error = "cannot write \"" + target + "\": " + sf_strerror(nullptr);
        return false;
    }
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    path = target;
    // Reset only here, so the path and count stay readable after Close.
    written = 0;
    return true;
}

void WavWriter::Write(const float* interleaved, long frames) {
    if (!file || frames <= 0) return;
    written += static_cast<long>(sf_writef_float(file, interleaved, frames));
}

void WavWriter::Close() {
    if (!file) return;
    sf_close(file);
    file = nullptr;
}

} // namespace locura
