/*
 * Loads caption texts from a JSON file and answers lookups that go from clip to cue to text in one
 * language. Parse gathers faults and keeps whatever is usable, giving up only when the text is not
 * a JSON object. Current holds the one shared table and reloads it when the content folder
 * changes. Languages, directions and loudness steps are enumerators used as array indexes, so each
 * name list must keep its enumerator's order.
 */
#include "game/MisScripts/Escena/Managers/CaptionTable.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Storage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Both a key in the file and a position: ReadWords stores by this order, while Word and Name index
// by the enumerator. Reordering one side alone would swap the words.
constexpr std::array<const char*, 4> kDirectionNames = {"ahead", "right", "behind", "left"};
constexpr std::array<const char*, 3> kLoudnessNames = {"faint", "clear", "loud"};

// A value outside the list falls back to the first language; a negative one becomes a huge size_t
// and falls back too.
size_t Index(MiGameManager::Idioma idioma) {
    const auto i = static_cast<size_t>(idioma);
    return i < CaptionTable::kLanguages.size() ? i : 0;
}

// A text in every language: {"Ingles": ..., "Espanol": ..., "Ruso": ..., "Portugues": ...}.
std::array<std::string, 4> ReadTexts(const json& j, const std::string& where, std::vector<std::string>& faults) {
    // A text that is missing or faulty stays empty here, which Caption later reports as nullptr.
    std::array<std::string, 4> texts;
    if (!j.is_object()) {
        faults.push_back(where + ": expected a text in each of the four languages");
        return texts;
    }
    for (size_t i = 0; i < CaptionTable::kLanguages.size(); ++i) {
        const char* language = CaptionTable::kLanguages[i];
        auto it = j.find(language);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
            faults.push_back(where + ": no text in " + language);
        else texts[i] = it->get<std::string>();
    }
    // Catches misspelt keys: "Ruso" written as "Rusia" gives two faults, no text in Ruso and an
    // unknown language.
    for (const auto& [key, value] : j.items())
        if (std::find(CaptionTable::kLanguages.begin(), CaptionTable::kLanguages.end(), key) ==
            CaptionTable::kLanguages.end())
            faults.push_back(where + ": unknown language \"" + key + "\"");
    return texts;
}

template <size_t N>
void ReadWords(const json& j, const char* section, const std::array<const char*, N>& names,
               std::array<std::array<std::string, 4>, N>& out, std::vector<std::string>& faults) {
    // Without the section this is null and each name is reported on its own: a file lacking
    // "directions" gives four faults.
    const json* words = j.contains(section) && j[section].is_object() ? &j[section] : nullptr;
    for (size_t i = 0; i < N; ++i) {
        const std::string where = std::string(section) + "." + names[i];
        if (!words || !words->contains(names[i])) faults.push_back(where + ": missing");
        else out[i] = ReadTexts((*words)[names[i]], where, faults);
    }
}

} // namespace

CaptionTable CaptionTable::Parse(const std::string& text, std::vector<std::string>& faults) {
    CaptionTable table;
    // With exceptions turned off, malformed text comes back as a discarded value, tested next.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        faults.push_back("not a JSON object");
        return table;
    }
    if (j.value("format", "") != kFormat) faults.push_back(std::string("format: expected \"") + kFormat + "\"");
    const json cues = j.contains("cues") && j["cues"].is_object() ? j["cues"] : json::object();
    for (const char* cue : kCues) {
        // A cue present in the file is entered even if some of its texts are faulty, so the checks
        // below can use cueTexts as the list of known cues.
        if (!cues.contains(cue)) faults.push_back(std::string("cues.") + cue + ": no caption for this cue");
        else table.cueTexts[cue] = ReadTexts(cues[cue], std::string("cues.") + cue, faults);
    }
    for (const auto& [cue, value] : cues.items())
        if (!table.cueTexts.count(cue)) faults.push_back("cues." + cue + ": not a cue the game captions");
    ReadWords(j, "directions", kDirectionNames, table.directionWords, faults);
    ReadWords(j, "loudness", kLoudnessNames, table.loudnessWords, faults);
    // Must come after the cues. A missing cue also costs its clips: one cue absent and three clips
    // naming it make four faults.
    if (j.contains("clips") && j["clips"].is_object()) {
        for (const auto& [clip, cue] : j["clips"].items()) {
            if (!cue.is_string() || !table.cueTexts.count(cue.get<std::string>()))
                faults.push_back("clips." + clip + ": not one of the cues");
            else table.cueOfClip[clip] = cue.get<std::string>();
        }
    }
    if (j.contains("uncaptioned") && j["uncaptioned"].is_array()) {
        for (const json& clip : j["uncaptioned"]) {
            if (!clip.is_string()) continue;
            // Needs the clips read first. A clip in both lists is a fault, yet its caption still
            // works, because Caption looks only at cueOfClip.
            if (table.cueOfClip.count(clip.get<std::string>()))
                faults.push_back("uncaptioned: \"" + clip.get<std::string>() + "\" also has a caption");
            table.uncaptioned.insert(clip.get<std::string>());
        }
    }
    return table;
}

// The result refers to one static table that a reload overwrites, so do not keep pointers from
// Caption across a change of content folder.
const CaptionTable& CaptionTable::Current() {
    static std::string loadedFrom;
    static CaptionTable table;
    static bool loaded = false;
    const std::string& content = locura::SceneManager::ContentDir();
    if (loaded && loadedFrom == content) return table;
    // Marked before the file is read, so a missing file is warned about once, not at every lookup.
    loaded = true;
    loadedFrom = content;
    std::string text, error;
    const std::string path = content + "/" + kPath;
    if (locura::Storage::ReadFile(path, text, error) != locura::ReadStatus::Ok) {
        locura::Log::Warn("Captions: no caption table at " + path + (error.empty() ? "" : " (" + error + ")"));
        // Drops the texts of the previous folder, so they are not served for this one.
        table = CaptionTable{};
        return table;
    }
    std::vector<std::string> faults;
    table = Parse(text, faults);
    if (!faults.empty())
        locura::Log::Warn("Captions: " + path + ": " + faults.front() + " (" + std::to_string(faults.size()) +
                          " faults)");
    return table;
}

// Gives nullptr for a clip without a cue, a cue without texts, or a text left empty in this
// language; there is no fallback to another language.
const std::string* CaptionTable::Caption(const std::string& clip, MiGameManager::Idioma idioma) const {
    auto cue = cueOfClip.find(clip);
    if (cue == cueOfClip.end()) return nullptr;
    auto texts = cueTexts.find(cue->second);
    if (texts == cueTexts.end()) return nullptr;
    const std::string& text = texts->second[Index(idioma)];
    return text.empty() ? nullptr : &text;
}

// Unlike Caption, returns an empty string when the file had no such word. The direction itself is
// not range checked.
const std::string& CaptionTable::Word(Direction direction, MiGameManager::Idioma idioma) const {
    return directionWords[static_cast<size_t>(direction)][Index(idioma)];
}

const std::string& CaptionTable::Word(Loudness loudness, MiGameManager::Idioma idioma) const {
    return loudnessWords[static_cast<size_t>(loudness)][Index(idioma)];
}

// The axis with the larger share wins: 2 ahead and -3 to the side is Left. Ties go to the forward
// axis, so -3 and 3 is Behind, and a zero offset is Ahead. The comparison holds only if forward
// and right have equal length.
CaptionTable::Direction CaptionTable::DirectionOf(const glm::vec3& offset, const glm::vec3& forward,
                                                  const glm::vec3& right) {
    const float ahead = glm::dot(offset, forward);
    const float side = glm::dot(offset, right);
    if (std::abs(ahead) >= std::abs(side)) return ahead >= 0 ? Direction::Ahead : Direction::Behind;
    return side > 0 ? Direction::Right : Direction::Left;
}

// Each limit belongs to the upper step: 0.2 is already Clear and 0.6 already Loud.
CaptionTable::Loudness CaptionTable::LoudnessOf(float gain) {
    if (gain < 0.2f) return Loudness::Faint;
    return gain >= 0.6f ? Loudness::Loud : Loudness::Clear;
}

// Gives the fixed key used in the file, not the translated word that Word returns.
const char* CaptionTable::Name(Direction direction) { return kDirectionNames[static_cast<size_t>(direction)]; }
const char* CaptionTable::Name(Loudness loudness) { return kLoudnessNames[static_cast<size_t>(loudness)]; }
