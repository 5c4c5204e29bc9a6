// Prefs: the class-wide preferences store, key -> integer, float or text, kept in memory and
// persisted in "<data dir>/prefs.json". Read lazily on first use (again after the data
// directory changes); written atomically only by Save.
//
// File layout, one section per type so an int stays an int and a float a float:
//   {"float":{"MusicVolume":0.5},"format":"locura-prefs/1","int":{"SaveTriggerActivated":1},
//    "string":{"PreviousVersion":"1.0"}}
// Non-finite floats are written as the texts "NaN", "Infinity" and "-Infinity".
#pragma once
#include <string>
#include <string_view>

namespace locura {

class Prefs {
public:
    /// The value stored under `key`, or `defaultValue` when the key is absent or holds another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    /// Stores a value in memory, replacing whatever the key held (of any type). Save persists it.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    /// Forgets every key; the next Save replaces the file with an empty store.
    static void DeleteAll();

    /// Writes the store when it changed since it was read or last saved. False (with one ERROR
    /// from Storage) when the write failed; the changes stay pending for a later Save.
    static bool Save();

    /// "<data dir>/prefs.json".
    static std::string FilePath();

    /// Test hook: forgets the in-memory store, unsaved changes included; the next use reads the file.
    static void ResetForTests();
};

} // namespace locura
