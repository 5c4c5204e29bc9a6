// Scene files: every fault of the text, as the scene checker lists them; and the streamed parse
// that scene loads use, from the whole text or read through a small window, must take or refuse
// the text exactly as the whole parse does, with the same items.
#include "engine/core/JsonDocument.h"
#include "engine/core/SceneFile.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    locura::fuzz::Setup();
    // No ".scene.json" on the label: the name need not match it, so every seed gets past.
    const std::string text(locura::fuzz::Text(data, size));
    locura::SceneFile::CheckText(text, "scenes/fuzz", locura::fuzz::ContentDir());
    locura::JsonDocument whole, streamed;
    std::string wholeError, streamedError;
    const bool wholeOk = whole.Parse(text, wholeError);
    std::vector<std::string> items;
    const bool streamedOk = streamed.ParseStreaming(
        text, "objects", [&](const locura::JsonValue& item) { items.push_back(item.ToJson().dump()); }, streamedError);
    if (wholeOk != streamedOk || wholeError != streamedError) std::abort();

    // The window's size and the reader's cuts follow from the input, so every edge gets tried.
    const size_t window = 16 + size % 48;
    const size_t cut = 1 + size % 7;
    size_t at = 0;
    const locura::JsonDocument::Reader reader = [&](char* into, size_t room) {
        const size_t n = std::min({room, cut, text.size() - at});
        std::memcpy(into, text.data() + at, n);
        at += n;
        return n;
    };
    locura::JsonDocument windowed;
    std::string windowedError;
    std::vector<std::string> windowedItems;
    const bool windowedOk = windowed.ParseStreaming(
        reader, "objects", [&](const locura::JsonValue& item) { windowedItems.push_back(item.ToJson().dump()); },
        windowedError, window);
    if (windowedOk != wholeOk || windowedError != wholeError || windowedItems != items) std::abort();
    if (wholeOk && windowed.Root().ToJson().dump() != streamed.Root().ToJson().dump()) std::abort();
    return 0;
}
