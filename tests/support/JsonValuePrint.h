// Every detail of a parsed value in order (kinds, number bits, texts, member order): two values
// that print alike are the same value. For the parser's tests and its differential fuzz target.
#pragma once
#include "engine/core/JsonDocument.h"

#include <bit>
#include <cstdint>
#include <string>

namespace locura::test {

inline void PrintJson(const JsonValue& v, std::string& out) {
    switch (v.GetKind()) {
    case JsonValue::Kind::Null: out += 'n'; return;
    case JsonValue::Kind::Bool: out += v.Bool() ? 't' : 'f'; return;
    case JsonValue::Kind::Integer: out += 'i' + std::to_string(v.Integer()) + ';'; return;
    case JsonValue::Kind::Float: out += 'd' + std::to_string(std::bit_cast<uint64_t>(v.Number())) + ';'; return;
    case JsonValue::Kind::String: out += 's' + std::to_string(v.String().size()) + ':' + std::string(v.String()); return;
    case JsonValue::Kind::Array:
        out += '[';
        for (const JsonValue& item : v.Items()) PrintJson(item, out);
        out += ']';
        return;
    case JsonValue::Kind::Object:
        out += '{';
        for (const JsonMember& m : v.Members()) {
            out += std::to_string(m.key.size()) + ':' + std::string(m.key);
            PrintJson(m.value, out);
        }
        out += '}';
        return;
    }
}

inline std::string PrintedJson(const JsonValue& v) {
    std::string out;
    PrintJson(v, out);
    return out;
}

} // namespace locura::test
