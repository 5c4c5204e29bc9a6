// Scene files: every fault of the text, as the scene checker lists them; and the streamed parse
// that scene loads use must take or refuse the text exactly as the whole parse does.
#include "engine/core/JsonDocument.h"
#include "engine/core/SceneFile.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    locura::fuzz::Setup();
    // No ".scene.json" on the label: the name need not match it, so every seed gets past.
    const std::string text(locura::fuzz::Text(data, size));
    locura::SceneFile::CheckText(text, "scenes/fuzz", locura::fuzz::ContentDir());
    locura::JsonDocument whole, streamed;
    std::string wholeError, streamedError;
    const bool wholeOk = whole.Parse(text, wholeError);
    const bool streamedOk = streamed.ParseStreaming(text, "objects", [](const locura::JsonValue&) {}, streamedError);
    if (wholeOk != streamedOk || wholeError != streamedError) std::abort();
    return 0;
}
