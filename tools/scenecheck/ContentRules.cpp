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

// Fields that name a scene to load, whichever component holds them (triggers, timers, the
// phone, the fade's own target).
constexpr std::array<const char*, 2> kSceneFields = {"sceneName", "sceneToLoad"};
// Operations that an event list calls with the name of a scene to load.
constexpr std::array<const char*, 5> kSceneCalls = {"FadeOut", "FadeOutLargo", "FadeOutCompleto", "CargarEscenaMenu",
                                                    "LoadScene"};
// Components whose code leads to a scene it names itself.
constexpr std::array<std::pair<const char*, const char*>, 1> kFixedScenes = {{{"FinalScript", "FINAL"}}};
// Components that act on their object's trigger volume for a step the player cannot skip: a
// once-only trigger on the same object switches that volume off on every later visit.
constexpr std::array<const char*, 10> kNeededSteps = {
    "SceneChangeTrigger", "SceneBlockManager", "BloqueCambia", "StairLevelManager", "DoorManager",
    "TriggerCabana",      "FinalScript",       "LLave",        "NumberPanelOpener", "Notas"};
constexpr std::array<const char*, 4> kLanguageLists = {"objetosIngles", "objetosEspanol", "objetosRuso",
                                                       "objetosPortugues"};

struct Where {
    std::string file, object;
    std::string Say(const std::string& field) const {
        return file + ": object \"" + object + "\": field \"" + field + "\": ";
    }
};

class Rules {
public:
    explicit Rules(std::string content) : content_(std::move(content)) {}

    void File(const std::string& path) {
        if (!path.ends_with(".scene.json")) return;
        const json scene = ReadJson(path);
        if (!scene.contains("objects") || !scene["objects"].is_array()) return;
        const std::string file = fs::relative(path, content_).generic_string();
        for (const auto& [id, components] : EffectiveObjects(scene["objects"], "", 0)) {
            const Where where{file, id};
            for (const json& component : components) Component(component, where);
            OnceOnlyVolume(components, where);
        }
    }

    std::vector<std::string> faults;

private:
    // An object as the game builds it: its id in the scene file and its components, a prefab
    // instance's own over its prefab's (by type, keys given over the prefab's).
    using Objects = std::vector<std::pair<std::string, json>>;

    std::string content_;
    std::map<std::string, Where> saveKeys_;
    std::map<std::string, json> prefabs_;

    static json ReadJson(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        json value = json::parse(in, nullptr, false);
        return value.is_discarded() || !value.is_object() ? json::object() : value;
    }

    const json& Prefab(const std::string& stem) {
        auto it = prefabs_.find(stem);
        if (it != prefabs_.end()) return it->second;
        json prefab = ReadJson((fs::path(content_) / (stem + ".prefab.json")).string());
        json objects = prefab.contains("objects") && prefab["objects"].is_array() ? prefab["objects"] : json::array();
        return prefabs_.emplace(stem, std::move(objects)).first->second;
    }

    static void MergeComponents(json& into, const json& over) {
        if (!over.is_array()) return;
        for (const json& component : over) {
            if (!component.is_object()) continue;
            auto same = std::find_if(into.begin(), into.end(), [&](const json& c) {
                return c.value("type", "") == component.value("type", "");
            });
            if (same == into.end()) into.push_back(component);
            else same->update(component);
        }
    }

    /// The objects of a file (or of a prefab placed with `prefix`), instances expanded. The loader
    /// reports broken prefab chains; here a chain deeper than it allows just stops.
    Objects EffectiveObjects(const json& objects, const std::string& prefix, int depth) {
        Objects out;
        if (depth > 16) return out;
        int index = 0;
        for (const json& object : objects) {
            const int at = index++;
            if (!object.is_object()) continue;
            const std::string id = prefix + (object.contains("id") && object["id"].is_string()
                                                 ? object["id"].get<std::string>()
                                                 : "object #" + std::to_string(at));
            const json own = object.contains("components") ? object["components"] : json::array();
            auto placed = std::find_if(out.begin(), out.end(), [&](const auto& o) { return o.first == id; });
            if (placed != out.end()) {  // "instance/inner": over an object placed earlier
                MergeComponents(placed->second, own);
                continue;
            }
            const size_t root = out.size();
            if (object.contains("prefab") && object["prefab"].is_string()) {
                Objects inner = EffectiveObjects(Prefab(object["prefab"]), id + "/", depth + 1);
                if (!inner.empty()) inner.front().first = id;  // the prefab's root is the instance
                out.insert(out.end(), inner.begin(), inner.end());
            }
            if (out.size() == root) out.emplace_back(id, own.is_array() ? own : json::array());
            else MergeComponents(out[root].second, own);
        }
        return out;
    }

    void OnceOnlyVolume(const json& components, const Where& where) {
        const auto has = [&](const char* type) {
            return std::any_of(components.begin(), components.end(),
                               [&](const json& c) { return c.value("type", "") == type; });
        };
        if (!has("ObjetoSaveTrigger")) return;
        for (const char* step : kNeededSteps)
            if (has(step))
                faults.push_back(where.Say("ObjetoSaveTrigger") + "a once-only trigger shares its volume with " + step +
                                 ", which then never fires again on a later visit");
    }

    void Component(const json& c, const Where& where) {
        const std::string type = c.value("type", "");
        if (type == "ObjetoSaveTrigger") SaveKey(c, where);
        for (const char* field : kSceneFields) SceneName(c, type, field, where);
        for (const auto& [component, scene] : kFixedScenes)
            if (type == component) SceneNamed(scene, type, where);
        SceneCalls(c, type, where);
        LanguageSet(c, type, where);
    }

    bool SceneExists(const std::string& name) const {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(content_) / "scenes" / (name + ".scene.json"), ec)) return true;
        // A level source becomes its scene at build time, so the source tree counts it too.
        return fs::is_regular_file(fs::path(content_) / "levels" / (name + ".level"), ec);
    }

    void SceneNamed(const std::string& name, const std::string& type, const Where& where) {
        if (SceneExists(name)) return;
        faults.push_back(where.Say(type) + "leads to the scene \"" + name + "\", which is not in the game");
    }

    /// Event lists anywhere in the component: a call that loads a scene must name one of the game.
    void SceneCalls(const json& value, const std::string& type, const Where& where) {
        if (value.is_array())
            for (const json& item : value) SceneCalls(item, type, where);
        if (!value.is_object()) return;
        const std::string call = value.contains("call") && value["call"].is_string() ? value["call"].get<std::string>() : "";
        const bool loads = std::find(kSceneCalls.begin(), kSceneCalls.end(), call) != kSceneCalls.end();
        if (loads && value.contains("arg") && value["arg"].is_string() && !SceneExists(value["arg"]))
            faults.push_back(where.Say(type) + "the event list's " + call + " names no scene of the game: \"" +
                             value["arg"].get<std::string>() + "\"");
        for (const auto& [key, member] : value.items())
            if (member.is_structured()) SceneCalls(member, type, where);
    }

    void SaveKey(const json& c, const Where& where) {
        if (!c.contains("saveKey") || !c["saveKey"].is_string()) return;
        const std::string key = c["saveKey"];
        auto [it, fresh] = saveKeys_.emplace(key, where);
        if (fresh) return;
        faults.push_back(where.Say("ObjetoSaveTrigger.saveKey") + "the key \"" + key + "\" is already used by " +
                         it->second.file + " object \"" + it->second.object + "\"");
    }

    void SceneName(const json& c, const std::string& type, const char* field, const Where& where) {
        if (!c.contains(field) || !c[field].is_string()) return;
        const std::string name = c[field];
        if (name.empty() || SceneExists(name)) return;  // empty: set while the game runs
        faults.push_back(where.Say(type + "." + field) + "no scene \"" + name + "\" in the game");
    }

    static std::string RefId(const json& ref) {
        return ref.is_object() && ref.contains("ref") && ref["ref"].is_string() ? ref["ref"].get<std::string>() : "";
    }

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
        std::sort(sources.begin(), sources.end());
        paths.insert(paths.end(), sources.begin(), sources.end());
    }
    static const std::regex clipPath(R"(audio/([A-Za-z0-9_\-]+)\.(wav|ogg))");
    std::map<std::string, std::string> used;
    for (const fs::path& path : paths) {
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
