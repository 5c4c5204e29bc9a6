// locura-browsercontent FROM TO: copies the built content folder FROM into TO for the browser
// package, every WAV sound re-encoded as Ogg Vorbis under its own name (lengths kept exact).
#include "tools/assetgen/BrowserContent.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace locura::assetgen;
    if (argc != 3 || std::string(argv[1]).empty() || std::string(argv[2]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: locura-browsercontent FROM TO (copies the content FROM into TO, sounds as Ogg Vorbis)\n");
        return 2;
    }
    const PackedContent packed = PackForBrowser(argv[1], argv[2]);
    if (!packed.error.empty()) {
        std::fprintf(stderr, "locura-browsercontent: %s\n", packed.error.c_str());
        return 1;
    }
    std::printf("locura-browsercontent: %zu files, %zu sounds as Ogg Vorbis: %.2f MB of WAV in %.2f MB\n", packed.files,
                packed.sounds, static_cast<double>(packed.wavBytes) / 1e6, static_cast<double>(packed.vorbisBytes) / 1e6);
    return 0;
}
