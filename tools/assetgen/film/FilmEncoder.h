// Encodes pictures drawn in code and a mono sound track into an Ogg file: Theora pictures
// (4:2:0, studio-range BT.601) and Vorbis sound, pages interleaved by time as players expect.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace locura::assetgen {

struct FilmFormat {
    int width = 640;
    int height = 360;
    int framesPerSecond = 24;
    int quality = 32;          // Theora's 0..63
    int keyframeEvery = 48;    // at most this many pictures between key pictures
    float soundQuality = 0.2f; // Vorbis VBR, -0.1..1
};

/// An RGB picture, 3 bytes a pixel, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    int quality = -1;  // Theora's 0..63 for this picture alone; -1 keeps the film's

    void Resize(int w, int h) {
        width = w;
        height = h;
        quality = -1;
        rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    }
    uint8_t* At(int x, int y) { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

/// Draws picture `index` (0-based) into `picture` (already sized to the format). Called from
/// several threads at once, for different pictures.
using DrawPicture = std::function<void(int index, Picture& picture)>;

/// The whole Ogg file, or empty with `error` set. `sound` is mono at `soundRate`; an empty
/// sound makes a film without a sound stream.
std::vector<uint8_t> EncodeFilm(const FilmFormat& format, int frameCount, const DrawPicture& draw,
                                const std::vector<float>& sound, int soundRate, std::string& error);

}  // namespace locura::assetgen
