// Small films made in code for the video tests: each picture's lower part is a grey whose
// level says which picture it is, the top quarter is white (so orientation shows), and the
// sound, when asked for, is a quiet sine.
#pragma once
#include "tools/assetgen/film/FilmEncoder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace locura::test {

struct TestFilmShape {
    int frames = 24;
    int fps = 24;
    int keyframeEvery = 8;
    bool withSound = true;
    int width = 64;
    int height = 48;
};

/// The grey level (0..255) the lower part of picture `i` is drawn with.
inline int FilmGrey(int i) { return 30 + (i * 37) % 190; }

inline std::vector<uint8_t> MakeTestFilm(const TestFilmShape& shape = {}) {
    assetgen::FilmFormat format;
    format.width = shape.width;
    format.height = shape.height;
    format.framesPerSecond = shape.fps;
    format.keyframeEvery = shape.keyframeEvery;
    format.quality = 48;
    std::vector<float> sound;
    const int rate = 22050;
    if (shape.withSound) {
        sound.resize(static_cast<size_t>(rate) * shape.frames / shape.fps);
        for (size_t i = 0; i < sound.size(); ++i) sound[i] = 0.3f * static_cast<float>(std::sin(2 * 3.14159265 * 440.0 * i / rate));
    }
    std::string error;
    auto bytes = assetgen::EncodeFilm(
        format, shape.frames,
        [](int index, assetgen::Picture& p) {
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const uint8_t v = y < p.height / 4 ? 255 : static_cast<uint8_t>(FilmGrey(index));
                    uint8_t* px = p.At(x, y);
                    px[0] = px[1] = px[2] = v;
                }
        },
        sound, rate, error);
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace locura::test
