// The parser's block walks (vector and portable) against its exact byte-by-byte parse: the same
// values (kinds, number bits, texts, member order), the same faults at the same lines and
// columns, for a whole text, for a streamed one, and through a window whose size and reads
// follow from the input, so every edge falls somewhere in a block.
#include "engine/core/JsonDocument.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/JsonValuePrint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
using locura::JsonDocument;
using locura::JsonValue;
using locura::JsonWalk;

struct Outcome {
    bool ok = false;
    std::string error;
    std::string root;
    std::vector<std::string> items;
    bool operator==(const Outcome&) const = default;
};

void Finish(JsonDocument& doc, bool ok, Outcome& out) {
    out.ok = ok;
    if (ok) locura::test::PrintJson(doc.Root(), out.root);
}

Outcome Whole(const std::string& text, JsonWalk walk) {
    JsonDocument doc;
    doc.SetWalk(walk);
    Outcome out;
    Finish(doc, doc.Parse(text, out.error), out);
    return out;
}

Outcome Streamed(const std::string& text, JsonWalk walk) {
    JsonDocument doc;
    doc.SetWalk(walk);
    Outcome out;
    const bool ok = doc.ParseStreaming(
        text, "objects", [&](const JsonValue& item) { locura::test::PrintJson(item, out.items.emplace_back()); }, out.error);
    Finish(doc, ok, out);
    return out;
}

Outcome Windowed(const std::string& text, JsonWalk walk, size_t window, size_t cut) {
    size_t at = 0;
    const JsonDocument::Reader reader = [&](char* into, size_t room) {
        const size_t n = std::min({room, cut, text.size() - at});
        std::memcpy(into, text.data() + at, n);
        at += n;
        return n;
    };
    JsonDocument doc;
    doc.SetWalk(walk);
    Outcome out;
    const bool ok = doc.ParseStreaming(
        reader, "objects", [&](const JsonValue& item) { locura::test::PrintJson(item, out.items.emplace_back()); }, out.error, window);
    Finish(doc, ok, out);
    return out;
}

template <class Parse>
void Compare(const Parse& parse) {
    const Outcome exact = parse(JsonWalk::Exact);
    if (!(parse(JsonWalk::Blocks) == exact) || !(parse(JsonWalk::PortableBlocks) == exact)) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    locura::fuzz::Setup();
    const std::string text(locura::fuzz::Text(data, size));
    Compare([&](JsonWalk walk) { return Whole(text, walk); });
    Compare([&](JsonWalk walk) { return Streamed(text, walk); });
    const size_t window = 16 + size % 113;
    const size_t cut = 1 + size % 11;
    Compare([&](JsonWalk walk) { return Windowed(text, walk, window, cut); });
    Compare([&](JsonWalk walk) { return Windowed(text, walk, 64 * 1024, size + 1); });
    return 0;
}
