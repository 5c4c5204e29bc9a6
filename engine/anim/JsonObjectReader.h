// Reads the members of one JSON object of an animation asset. Unknown keys and values of the
// wrong kind are errors that say where they are: "<file>: layer "Base": state "Open": why".
#pragma once
#include "engine/core/Codec.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace locura {

class JsonObjectReader {
public:
    /// `where` starts every error; `err` receives the first one.
    JsonObjectReader(const Json& json, std::string where, std::string& err);

    /// False (with an error) unless the value is an object whose keys are all in `allowed`.
    bool Check(std::initializer_list<std::string_view> allowed);
    /// The member, or nullptr when absent.
    const Json* Find(std::string_view key) const;
    // Each reads a member into `out`; an absent member keeps `out` unless it is required.
    bool Text(std::string_view key, std::string& out, bool required = false);
    bool Number(std::string_view key, float& out, bool required = false);
    bool Integer(std::string_view key, int& out, bool required = false);
    bool Flag(std::string_view key, bool& out, bool required = false);
    /// An array member (empty when absent).
    bool Array(std::string_view key, const Json*& out, bool required = false);
    /// Records "<where>: <why>" as the error and returns false.
    bool Fail(const std::string& why);
    const std::string& Where() const { return where; }

    /// Reads and parses a whole JSON file; errors start with `label` (the path authors know).
    static bool ReadFile(const std::string& path, const std::string& label, Json& out, std::string& err);
    /// True when the file's "format" member is `format`.
    static bool HasFormat(const Json& json, const char* format, const std::string& label, std::string& err);

private:
    bool Missing(std::string_view key, bool required);
    bool WrongKind(std::string_view key, const char* expected);

    const Json& json;
    std::string where;
    std::string& err;
};

} // namespace locura
