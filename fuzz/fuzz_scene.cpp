// Scene files: every fault of the text, as the scene checker lists them.
#include "engine/core/SceneFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    locura::fuzz::Setup();
    // No ".scene.json" on the label: the name need not match it, so every seed gets past.
    locura::SceneFile::CheckText(std::string(locura::fuzz::Text(data, size)), "scenes/fuzz",
                                 locura::fuzz::ContentDir());
    return 0;
}
