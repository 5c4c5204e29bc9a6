// Animation clip files, loaded from a content folder of their own.
#include "engine/anim/AnimationClip.h"
#include "fuzz/FuzzSupport.h"

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace locura;
    fuzz::Setup();
    const std::string folder = fuzz::ScratchDir() + "/anim";
    ::mkdir(folder.c_str(), 0755);
    fuzz::WriteText(folder + "/Fuzz.clip.json", fuzz::Text(data, size));
    std::string error;
    AnimationClip::Load(fuzz::ScratchDir(), "anim/Fuzz.clip.json", error);
    AnimationClip::ClearCache();
    return 0;
}
