// Writes mono 16-bit PCM WAV files (RIFF header written by hand: 44 bytes, little-endian).
#pragma once
#include "tools/assetgen/Dsp.h"

#include <filesystem>
#include <string>

namespace locura::assetgen {

/// Samples are clamped to [-1, 1] and rounded to 16 bits. Returns an empty text on success,
/// else a one-line reason naming the file.
std::string WriteWav(const std::filesystem::path& path, const Buffer& samples, int sampleRate);

}  // namespace locura::assetgen
