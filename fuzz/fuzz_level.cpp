// A level source: compiled; a source with errors writes nothing and says where, one without
// writes a scene document.
#include "tools/levelc/LevelCompiler.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const locura::levelc::CompileResult result = locura::levelc::Compile(text, "f.level");
    if (result.Ok() != result.scene.is_object()) std::abort();
    for (const std::string& error : result.errors)
        if (error.rfind("f.level:", 0) != 0) std::abort();
    return 0;
}
