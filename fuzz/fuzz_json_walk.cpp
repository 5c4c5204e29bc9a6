// The parser's block walks (vector and portable) against its exact byte-by-byte parse: the same
// values (kinds, number bits, texts, member order), the same faults at the same lines and
// columns, for a whole text, for a streamed one, and through a window whose size and reads
// follow from the input, so every edge falls somewhere in a block.
#include "engine/core/JsonDocument.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
using locura::JsonDocument;
using locura::JsonValue;
using locura::JsonWalk;

// Every detail of a value, in order: two values that print alike are the same value.
void Print(const JsonValue& v, std::string& out) {
    switch (v.GetKind()) {
    case JsonValue::Kind::Null: out += 'n'; return;
    case JsonValue::Kind::Bool: out += v.Bool() ? 't' : 'f'; return;
    case JsonValue::Kind::Integer: out += 'i' + std::to_string(v.Integer()) + ';'; return;
    case JsonValue::Kind::Float: out += 'd' + std::to_string(std::bit_cast<uint64_t>(v.Number())) + ';'; return;
    case JsonValue::Kind::String: out += 's' + std::to_string(v.String().size()) + ':' + std::string(v.String()); return;
    case JsonValue::Kind::Array:
        out += '[';
        for (const JsonValue& item : v.Items()) Print(item, out);
        out += ']';
        return;
    case JsonValue::Kind::Object:
        out += '{';
        for (const locura::JsonMember& m : v.Members()) {
            out += std::to_string(m.key.size()) + ':' + std::string(m.key);
            Print(m.value, out);
        }
        out += '}';
        return;
    }
}

struct Outcome {
    bool ok = false;
    std::string error;
    std::string root;
    std::vector<std::string> items;
    bool operator==(const Outcome&) const = default;
};

void Finish(JsonDocument& doc, bool ok, Outcome& out) {
    out.ok = ok;
    if (ok) Print(doc.Root(), out.root);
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
        text, "objects", [&](const JsonValue& item) { Print(item, out.items.emplace_back()); }, out.error);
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
        reader, "objects", [&](const JsonValue& item) { Print(item, out.items.emplace_back()); }, out.error, window);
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
