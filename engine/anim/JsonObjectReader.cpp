/*
 * Fetches typed members from one JSON value and turns each fault into a message that starts with
 * the reader's place. A reading method looks its member up with Find, then either returns true or
 * ends in Fail, whose false lets callers chain reads. Callers should stop at the first false,
 * since a later Fail would overwrite err. ReadFile and HasFormat deal with the file as a whole.
 */
#include "engine/anim/JsonObjectReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace locura {

// Keeps references to json and err, so both must outlive the reader, and a pointer from Find lives
// only as long as the JSON.
JsonObjectReader::JsonObjectReader(const Json& json, std::string where, std::string& err)
    : json(json), where(std::move(where)), err(err) {}

bool JsonObjectReader::Fail(const std::string& why) {
    err = where + ": " + why;
    return false;
}

// Refusing unknown keys means a misspelt optional one, such as "sped", is reported instead of
// silently leaving the default.
bool JsonObjectReader::Check(std::initializer_list<std::string_view> allowed) {
    if (!json.is_object()) return Fail("expected an object");
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            return Fail("unknown key \"" + it.key() + "\"");
    return true;
}

// A member holding null counts as present, so "speed": null fails as the wrong kind instead of
// keeping the default.
const Json* JsonObjectReader::Find(std::string_view key) const {
    if (!json.is_object()) return nullptr;
    auto it = json.find(std::string(key));
    return it == json.end() ? nullptr : &*it;
}

bool JsonObjectReader::Missing(std::string_view key, bool required) {
    if (!required) return true;
    return Fail("\"" + std::string(key) + "\" is missing");
}

bool JsonObjectReader::WrongKind(std::string_view key, const char* expected) {
    return Fail("\"" + std::string(key) + "\" must be " + expected);
}

bool JsonObjectReader::Text(std::string_view key, std::string& out, bool required) {
    const Json* j = Find(key);
    if (!j) return Missing(key, required);
    if (!j->is_string()) return WrongKind(key, "a text");
    out = j->get<std::string>();
    return true;
}

bool JsonObjectReader::Number(std::string_view key, float& out, bool required) {
    const Json* j = Find(key);
    if (!j) return Missing(key, required);
    if (!j->is_number()) return WrongKind(key, "a number");
    out = j->get<float>();
    return true;
}

bool JsonObjectReader::Integer(std::string_view key, int& out, bool required) {
    const Json* j = Find(key);
    if (!j) return Missing(key, required);
    // The number has to be written as an integer: 3 passes, 3.0 does not.
    if (!j->is_number_integer()) return WrongKind(key, "a whole number");
    out = j->get<int>();
    return true;
}

bool JsonObjectReader::Flag(std::string_view key, bool& out, bool required) {
    const Json* j = Find(key);
    if (!j) return Missing(key, required);
    if (!j->is_boolean()) return WrongKind(key, "true or false");
    out = j->get<bool>();
    return true;
}

bool JsonObjectReader::Array(std::string_view key, const Json*& out, bool required) {
    // Static, so the pointer stays valid after the call and callers can loop over out without a
    // null test.
    static const Json empty = Json::array();
    out = &empty;
    const Json* j = Find(key);
    if (!j) return Missing(key, required);
    if (!j->is_array()) return WrongKind(key, "an array");
    out = j;
    return true;
}

bool JsonObjectReader::ReadFile(const std::string& path, const std::string& label, Json& out, std::string& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return err = label + ": cannot be read", false;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error gives a discarded value. An empty file ends up there as
    // well.
    out = Json::parse(text.str(), nullptr, false);
    if (out.is_discarded()) return err = label + ": is not valid JSON", false;
    return true;
}

bool JsonObjectReader::HasFormat(const Json& json, const char* format, const std::string& label, std::string& err) {
    // The contains test guards the const operator[], which requires the key to exist.
    const Json* member = json.is_object() && json.contains("format") ? &json["format"] : nullptr;
    if (member && member->is_string() && member->get<std::string>() == format) return true;
    err = label + ": \"format\" must be \"" + format + "\"";
    return false;
}

} // namespace locura
