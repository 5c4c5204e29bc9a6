/*
 * Keeps typed preferences in one process-wide map and converts them to and from JSON. Getters,
 * setters and deletions go through Loaded, which fills the map from disk when needed; ReadStore
 * and Parse do that work. Changes touch memory only and raise a dirty flag. Save serializes the
 * map to the file it came from and lowers the flag once the write succeeds.
 */
#include "engine/core/Prefs.h"

#include "engine/core/Codec.h"
#include "engine/core/Log.h"
#include "engine/core/Storage.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <variant>

namespace locura {
namespace {

// Serialize writes this tag and Parse demands an exact match, so changing it makes existing files
// be ignored.
constexpr const char* kFormat = "locura-prefs/1";

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// A load or a successful Save clears dirty. Setting a value back to what the file holds leaves it
// raised.
struct Store {
    Values values;
    std::string loadedFrom;  // the file the values came from and Save writes to
    bool loaded = false;
    bool dirty = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

// JSON has no literal for NaN or the infinities, so they go out as texts. ReadFloatEntry matches
// the same three spellings; change both together.
Json FloatEntry(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return FloatToJson(value);
}

bool ReadFloatEntry(const Json& j, float& out) {
    if (j.is_number()) return out = j.get<float>(), true;
    if (!j.is_string()) return false;
    const std::string& text = j.get_ref<const std::string&>();
    if (text == "NaN") return out = std::numeric_limits<float>::quiet_NaN(), true;
    if (text == "Infinity") return out = std::numeric_limits<float>::infinity(), true;
    if (text == "-Infinity") return out = -std::numeric_limits<float>::infinity(), true;
    return false;
}

// Non-negative literals parse as unsigned, so they are range-checked before any signed conversion:
// 18446744073709551615 read as int64_t would wrap to -1 and pass. A number with a fraction, even
// 1.0, is refused.
bool ReadIntEntry(const Json& j, int& out) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        return out = static_cast<int>(j.get<uint64_t>()), true;
    }
    if (!j.is_number_integer()) return false;
    int64_t v = j.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    return out = static_cast<int>(v), true;
}

// The alternative stored in out must match the section, because SectionOf later picks the section
// from it. Any name but "int" and "float" is handled as text.
bool ReadEntry(const char* section, const Json& j, Value& out) {
    std::string_view kind(section);
    if (kind == "int") {
        int v = 0;
        if (!ReadIntEntry(j, v)) return false;
        return out = v, true;
    }
    if (kind == "float") {
        float v = 0;
        if (!ReadFloatEntry(j, v)) return false;
        return out = v, true;
    }
    if (!j.is_string()) return false;
    return out = j.get<std::string>(), true;
}

// The names follow the order of Value's alternatives: a float has index 1 and gives "float".
// Reordering the variant means reordering this list.
const char* SectionOf(const Value& value) {
    static constexpr const char* names[] = {"int", "float", "string"};
    return names[value.index()];
}

/// Parses the file's text; false with the reason when it is not a preferences file.
bool Parse(const std::string& text, Values& out, std::string& why) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return why = "not valid JSON", false;
    if (!j.is_object()) return why = "not a JSON object", false;
    auto format = j.find("format");
    if (format == j.end() || *format != kFormat) return why = std::string("\"format\" is not \"") + kFormat + "\"", false;
    // A missing section is skipped, but one bad entry rejects the whole file. A key found in
    // several sections keeps the last one read, so "a" under both "int" and "string" ends up as
    // text.
    for (const char* section : {"int", "float", "string"}) {
        auto entries = j.find(section);
        if (entries == j.end()) continue;
        if (!entries->is_object()) return why = std::string("\"") + section + "\" is not an object", false;
        for (const auto& [key, entry] : entries->items()) {
            Value value;
            if (!ReadEntry(section, entry, value))
                return why = "\"" + key + "\" in \"" + section + "\" is not a valid " + section, false;
            out[key] = std::move(value);
        }
    }
    return true;
}

// All three sections start as empty objects, so an empty store still writes the full layout.
std::string Serialize(const Values& values) {
    Json j = {{"format", kFormat}, {"int", Json::object()}, {"float", Json::object()}, {"string", Json::object()}};
    for (const auto& [key, value] : values) {
        Json& section = j[SectionOf(value)];
        if (const int* i = std::get_if<int>(&value)) section[key] = *i;
        else if (const float* f = std::get_if<float>(&value)) section[key] = FloatEntry(*f);
        else section[key] = std::get<std::string>(value);
    }
    return JsonText(j);
}

/// A file that is missing is an empty store; one that cannot be read or parsed is reported
/// and treated as empty, but left on disk until a Save replaces it.
Values ReadStore(const std::string& path) {
    std::string text, error;
    switch (Storage::ReadFile(path, text, error)) {
    case ReadStatus::Missing: return {};
    case ReadStatus::Failed:
        Log::Error("Prefs: could not read " + path + ": " + error);
        return {};
    case ReadStatus::Ok: break;
    }
    Values values;
    std::string why;
    // A failed Parse may have filled part of values, so the map is dropped rather than returned.
    if (Parse(text, values, why)) return values;
    Log::Error("Prefs: ignoring " + path + ": " + why);
    return {};
}

// The path is worked out on each call to notice a changed data directory. A reload replaces the
// map and clears dirty, so call Save before switching directories or pending changes are lost.
Store& Loaded() {
    Store& store = TheStore();
    std::string path = Prefs::FilePath();
    if (store.loaded && store.loadedFrom == path) return store;
    store.values = ReadStore(path);
    store.loadedFrom = std::move(path);
    store.loaded = true;
    // This holds after a failed read too: a Save with no change in between returns early and
    // leaves the unreadable file alone.
    store.dirty = false;
    return store;
}

// The pointer leads into the map, so it must not be kept past a deletion or a reload.
const Value* Find(std::string_view key) {
    Values& values = Loaded().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void Set(std::string_view key, Value value) {
    Store& store = Loaded();
    auto it = store.values.find(key);
    // Variant equality compares the type as well, so replacing int 1 with float 1.0 counts as a
    // change. NaN never equals itself, so storing it again marks the store dirty.
    if (it != store.values.end() && it->second == value) return;
    store.values.insert_or_assign(std::string(key), std::move(value));
    store.dirty = true;
}

// No conversion between types: an int 3 read as a float with default 0.5 gives 0.5.
template <class T>
T Get(std::string_view key, T defaultValue) {
    const Value* value = Find(key);
    if (!value) return defaultValue;
    const T* typed = std::get_if<T>(value);
    return typed ? *typed : defaultValue;
}

} // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void Prefs::DeleteKey(std::string_view key) {
    Store& store = Loaded();
    auto it = store.values.find(key);
    if (it == store.values.end()) return;
    store.values.erase(it);
    store.dirty = true;
}

// Marks the store dirty even if it was already empty, so the next Save does write and can replace
// a file that failed to load.
void Prefs::DeleteAll() {
    Store& store = Loaded();
    store.values.clear();
    store.dirty = true;
}

// Uses TheStore, not Loaded: after a change of directory, Loaded would reload and discard the very
// changes to be saved. A store that was never loaded has nothing to write.
bool Prefs::Save() {
    Store& store = TheStore();
    if (!store.loaded || !store.dirty) return true;
    if (!Storage::WriteFileAtomic(store.loadedFrom, Serialize(store.values))) return false;
    store.dirty = false;
    return true;
}

std::string Prefs::FilePath() { return Storage::PersistentDataPath() + "/prefs.json"; }

void Prefs::ResetForTests() { TheStore() = Store{}; }

} // namespace locura
