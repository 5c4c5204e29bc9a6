// Animator controller files, read from disk as the animator reads them; clips they name come
// from the real content folder.
#include "engine/anim/AnimatorController.h"
#include "engine/anim/JsonObjectReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace locura;
    fuzz::Setup();
    const std::string path = fuzz::ScratchDir() + "/fuzz.controller.json";
    fuzz::WriteText(path, fuzz::Text(data, size));
    Json json;
    std::string error;
    if (!JsonObjectReader::ReadFile(path, "anim/fuzz.controller.json", json, error)) return 0;
    AnimatorController::Parse(json, "anim/fuzz.controller.json", fuzz::ContentDir(), error);
    AnimatorController::ClearCache();
    return 0;
}
