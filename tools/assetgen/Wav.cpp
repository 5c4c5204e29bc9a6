/*
 * Assembles a complete WAV image in memory, header first and then the converted samples, and
 * writes it to disk in one call. The Put helpers append to the same byte vector, so their order in
 * WriteWav is the file layout.
 */
#include "tools/assetgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace locura::assetgen {

namespace {

// Shifting out the low byte first gives little-endian output whatever the host's byte order.
void PutU16(std::vector<char>& bytes, uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xffu));
    bytes.push_back(static_cast<char>(value >> 8u));
}

void PutU32(std::vector<char>& bytes, uint32_t value) {
    PutU16(bytes, static_cast<uint16_t>(value & 0xffffu));
    PutU16(bytes, static_cast<uint16_t>(value >> 16u));
}

// The array of five is four letters plus the literal's terminator, which is not copied.
void PutTag(std::vector<char>& bytes, const char (&tag)[5]) {
    bytes.insert(bytes.end(), tag, tag + 4);
}

// Scaling by 32767 keeps both signs symmetric: -1 becomes -32767, and 0.5 becomes 16384 after
// rounding 16383.5 away from zero.
int16_t ToPcm16(float sample) {
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace

std::string WriteWav(const std::filesystem::path& path, const Buffer& samples, int sampleRate) {
    constexpr uint16_t kChannels = 1;
    constexpr uint16_t kBitsPerSample = 16;
    constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * kBlockAlign);

    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is the 44-byte header less 8,
    // plus the data: 2036 for 1000 samples.
    PutU32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1);  // integer PCM
    PutU16(bytes, kChannels);
    PutU32(bytes, static_cast<uint32_t>(sampleRate));
    PutU32(bytes, static_cast<uint32_t>(sampleRate) * kBlockAlign);
    PutU16(bytes, kBlockAlign);
    PutU16(bytes, kBitsPerSample);
    PutTag(bytes, "data");
    PutU32(bytes, dataBytes);
    for (float sample : samples) {
        PutU16(bytes, static_cast<uint16_t>(ToPcm16(sample)));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return "cannot create " + path.string();
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the check brings out write errors that would otherwise stay hidden in the
    // stream's buffer.
    file.flush();
    if (!file) {
        return "cannot write " + path.string();
    }
    return {};
}

}  // namespace locura::assetgen
