// locura-meshgen OUTDIR: builds every prop, room part and enemy body from code and writes them
// as glTF 2.0 binaries into OUTDIR/meshes/.
#include "tools/meshgen/Meshes.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace locura::meshgen;
    if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: locura-meshgen OUTDIR (writes OUTDIR/meshes/<name>.glb)\n");
        return 2;
    }
    if (const std::string error = WriteMeshes(argv[1]); !error.empty()) {
        std::fprintf(stderr, "locura-meshgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("locura-meshgen: %zu meshes\n", AllMeshes().size());
    return 0;
}
