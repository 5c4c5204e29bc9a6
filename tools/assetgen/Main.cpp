// locura-assetgen OUTDIR: renders every game sound and the music from code into OUTDIR/audio/
// (WAV files and manifest.json), the intro film into OUTDIR/video/intro.ogv and the interface
// pictures into OUTDIR/textures/. Same program, same files:
// every sound has a fixed seed.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/Sprites.h"
#include "tools/assetgen/film/IntroFilm.h"

#include <cstdio>
#include <future>
#include <string>

int main(int argc, char** argv) {
    using namespace locura::assetgen;
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: locura-assetgen OUTDIR (writes OUTDIR/audio/*.wav, manifest.json, OUTDIR/video/intro.ogv and OUTDIR/textures/)\n");
        return 2;
    }
    // The film is encoded beside the sounds: each keeps the other's cores busy.
    const std::string outDir = argv[1];
    std::future<std::string> film = std::async(std::launch::async, [outDir] { return WriteIntroFilm(outDir); });
    const Generation generation = Generate(AllSounds(), argv[1]);
    const std::string filmError = film.get();
    if (!generation.error.empty()) {
        std::fprintf(stderr, "locura-assetgen: %s\n", generation.error.c_str());
        return 1;
    }
    if (const std::string& error = filmError; !error.empty()) {
        std::fprintf(stderr, "locura-assetgen: %s\n", error.c_str());
        return 1;
    }
    if (const std::string error = WriteSprites(argv[1]); !error.empty()) {
        std::fprintf(stderr, "locura-assetgen: %s\n", error.c_str());
        return 1;
    }
    size_t frames = 0;
    for (const GeneratedSound& sound : generation.sounds) {
        frames += sound.frames;
    }
    std::printf("locura-assetgen: %zu sounds, %.1f s of audio, %.2f MB\n", generation.sounds.size(),
                Seconds(frames), static_cast<double>(generation.bytes) / (1024.0 * 1024.0));
    return 0;
}
