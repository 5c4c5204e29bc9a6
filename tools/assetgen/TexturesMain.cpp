// locura-texturegen OUTDIR: paints every surface texture (colour and normal maps) into
// OUTDIR/textures/. Same program, same pixels: every surface has a fixed seed.
#include "tools/assetgen/Textures.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace locura::assetgen;
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: locura-texturegen OUTDIR (writes OUTDIR/textures/<name>_color.png and _normal.png)\n");
        return 2;
    }
    if (const std::string error = WriteSurfaces(argv[1]); !error.empty()) {
        std::fprintf(stderr, "locura-texturegen: %s\n", error.c_str());
        return 1;
    }
    std::printf("locura-texturegen: %zu surfaces\n", AllSurfaces().size());
    return 0;
}
