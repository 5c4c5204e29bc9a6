// Writes interleaved float frames as a 16-bit PCM WAV file (libsndfile). The header is brought
// up to date after every write, so the file is a complete WAV at any moment, not only at Close.
#pragma once
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace locura {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates (or replaces) `path`. False with the reason in `error`.
    bool Open(const std::string& path, int sampleRate, int channels, std::string& error);
    /// Samples outside -1..1 are clipped.
    void Write(const float* interleaved, long frames);
    void Close();

    bool IsOpen() const { return file != nullptr; }
    const std::string& Path() const { return path; }
    long FramesWritten() const { return written; }

private:
    SNDFILE* file = nullptr;
    std::string path;
    long written = 0;
};

} // namespace locura
