// Prefab files: every fault of the text, as the scene checker lists them.
#include "engine/core/SceneFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    locura::fuzz::Setup();
    locura::SceneFile::CheckText(std::string(locura::fuzz::Text(data, size)), "prefabs/Fuzz.prefab.json",
                                 locura::fuzz::ContentDir());
    return 0;
}
