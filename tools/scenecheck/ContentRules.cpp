/*
 * Checks scene content across files and returns each fault as a line of text. CheckContentRules
 * passes every path through one Rules object, which parses the scene files and hands each
 * component to the save key, scene name and language checks. The caption check then searches the
 * raw text of the same paths, plus the level sources, for clip names and looks each one up in the
 * caption table. Both stages append to one fault list, so caption faults come last.
 */
#include "tools/scenecheck/ContentRules.h"

#include "game/MisScripts/Escena/Managers/CaptionTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace locura::scenecheck {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Fields that name a scene to load, whichever component holds them.
constexpr std::array<const char*, 2> kSceneFields = {"sceneName", "sceneToLoad"};
constexpr std::array<const char*, 4> kLanguageLists = {"objetosIngles", "objetosEspanol", "objetosRuso",
                                                       "objetosPortugues"};

struct Where {
    std::string file, object;
    std::string Say(const std::string& field) const {
        return file + ": object \"" + object + "\": field \"" + field + "\": ";
    }
};

// Holds what must outlive a single file: the save keys seen so far and the faults found. One
// instance has to see all the files, or a key repeated in two scenes would go unnoticed.
class Rules {
public:
    explicit Rules(std::string content) : content_(std::move(content)) {}

    void File(const std::string& path) {
        if (!path.ends_with(".scene.json")) return;
        std::ifstream in(path, std::ios::binary);
        // With exceptions turned off, bad JSON gives a discarded value, and the file is skipped
        // here without a fault.
        const json scene = json::parse(in, nullptr, false);
        if (scene.is_discarded() || !scene.contains("objects") || !scene["objects"].is_array()) return;
        const std::string file = fs::relative(path, content_).generic_string();
        int index = 0;
        for (const json& object : scene["objects"]) {
            const std::string id = object.is_object() && object.contains("id") && object["id"].is_string()
                                       ? object["id"].get<std::string>()
                                       : "object #" + std::to_string(index);
            // Counted before the skips below, so the number in "object #2" is the object's
            // zero-based place in the array even when earlier entries are passed over.
            ++index;
            if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) continue;
            for (const json& component : object["components"])
                if (component.is_object()) Component(component, Where{file, id});
        }
    }

    std::vector<std::string> faults;

private:
    std::string content_;
    // Each key with the first object that used it; later users are reported against that one.
    std::map<std::string, Where> saveKeys_;

    void Component(const json& c, const Where& where) {
        const std::string type = c.value("type", "");
        if (type == "ObjetoSaveTrigger") SaveKey(c, where);
        for (const char* field : kSceneFields) SceneName(c, type, field, where);
        LanguageSet(c, type, where);
    }

    void SaveKey(const json& c, const Where& where) {
        if (!c.contains("saveKey") || !c["saveKey"].is_string()) return;
        const std::string key = c["saveKey"];
        // emplace leaves an existing entry alone, so a third use of a key still names the first
        // holder, not the second.
        auto [it, fresh] = saveKeys_.emplace(key, where);
        if (fresh) return;
        faults.push_back(where.Say("ObjetoSaveTrigger.saveKey") + "the key \"" + key + "\" is already used by " +
                         it->second.file + " object \"" + it->second.object + "\"");
    }

    void SceneName(const json& c, const std::string& type, const char* field, const Where& where) {
        if (!c.contains(field) || !c[field].is_string()) return;
        const std::string name = c[field];
        if (name.empty()) return;  // set while the game runs
        std::error_code ec;
        // The error_code overload returns false on a file system error instead of throwing, so an
        // unreadable path counts as absent.
        if (fs::is_regular_file(fs::path(content_) / "scenes" / (name + ".scene.json"), ec)) return;
        // A level source becomes its scene at build time, so the source tree counts it too.
        if (fs::is_regular_file(fs::path(content_) / "levels" / (name + ".level"), ec)) return;
        faults.push_back(where.Say(type + "." + field) + "no scene \"" + name + "\" in the game");
    }

    // Empty for anything but an object with a string "ref"; the caller skips such entries.
    static std::string RefId(const json& ref) {
        return ref.is_object() && ref.contains("ref") && ref["ref"].is_string() ? ref["ref"].get<std::string>() : "";
    }

    // A component with none of the four lists is not a language set and passes. Once one is
    // present all four must be non-empty arrays: a component with only objetosIngles filled gets
    // three faults, one for each other list.
    void LanguageSet(const json& c, const std::string& type, const Where& where) {
        bool any = false;
        for (const char* list : kLanguageLists) any = any || c.contains(list);
        if (!any) return;
        std::map<std::string, std::string> listOf;
        for (const char* list : kLanguageLists) {
            if (!c.contains(list) || !c[list].is_array() || c[list].empty()) {
                faults.push_back(where.Say(type + "." + list) + "a language set needs objects in all four languages");
                continue;
            }
            for (const json& ref : c[list]) {
                const std::string id = RefId(ref);
                if (id.empty()) continue;
                // Remembers the first list that held the object. An id repeated within one list
                // passes; one in objetosIngles and again in objetosRuso is reported on
                // objetosRuso, naming objetosIngles.
                auto [it, fresh] = listOf.emplace(id, list);
                if (!fresh && it->second != list)
                    faults.push_back(where.Say(type + "." + list) + "\"" + id + "\" is also in " + it->second);
            }
        }
    }
};
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every sound clip a content file names ("audio/<clip>.wav" or ".ogg"), with the first file
// that names it. Level sources count: they become scenes at build time.
std::map<std::string, std::string> ClipsUsed(const std::string& content, const std::vector<std::string>& files) {
    std::vector<fs::path> paths(files.begin(), files.end());
    std::error_code ec;
    const fs::path levels = fs::path(content) / "levels";
    if (fs::is_directory(levels, ec)) {
        std::vector<fs::path> sources;
        for (const auto& entry : fs::directory_iterator(levels, ec))
            if (entry.path().extension() == ".level") sources.push_back(entry.path());
        // Directory order is unspecified; sorting keeps the file named for each clip the same from
        // run to run.
        std::sort(sources.begin(), sources.end());
        paths.insert(paths.end(), sources.begin(), sources.end());
    }
    // Group 1 is the clip's name without folder or extension: "audio/door_1.ogg" gives "door_1".
    // The search runs over plain text, so a clip counts whichever field holds it.
    static const std::regex clipPath(R"(audio/([A-Za-z0-9_\-]+)\.(wav|ogg))");
    std::map<std::string, std::string> used;
    for (const fs::path& path : paths) {
        // Kept in a named variable because the regex iterators point into it while the loop runs.
        const std::string text = ReadText(path);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), clipPath); it != std::sregex_iterator(); ++it)
            used.emplace((*it)[1].str(), fs::relative(path, content).generic_string());
    }
    return used;
}

// The caption table: whole in every language, and every clip the content plays either
// captioned or listed as needing none, so a new sound cannot slip in uncaptioned.
void CheckCaptions(const std::string& content, const std::vector<std::string>& files, std::vector<std::string>& faults) {
    const fs::path path = fs::path(content) / CaptionTable::kPath;
    const std::string where = CaptionTable::kPath;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        // Stops here, so a missing table is one fault and not one more for every clip.
        faults.push_back(where + ": no caption table");
        return;
    }
    std::vector<std::string> tableFaults;
    const CaptionTable table = CaptionTable::Parse(ReadText(path), tableFaults);
    for (const std::string& fault : tableFaults) faults.push_back(where + ": " + fault);
    for (const auto& [clip, file] : ClipsUsed(content, files))
        if (!table.Knows(clip))
            faults.push_back(where + ": the clip \"" + clip + "\" (used by " + file +
                             ") has no caption entry and is not listed as uncaptioned");
}

} // namespace

std::vector<std::string> CheckContentRules(const std::string& content, const std::vector<std::string>& files) {
    Rules rules(content);
    for (const std::string& file : files) rules.File(file);
    CheckCaptions(content, files, rules.faults);
    return rules.faults;
}

} // namespace locura::scenecheck
