/*
 * Turns the text of a level file into a JSON scene, or into a list of errors that carry line
 * numbers. Compile hands the text to a fresh Compiler, whose Run cuts each line into words and
 * passes them to the handler for the first word. Handlers append to shared lists and remember the
 * current room, so a line's place in the source decides its parent and what it may refer to. Walls
 * and doors wait for Finish, because an opening may stand in a room that is read after it. Scene
 * then puts the entries in their final order, and runs only when the result is Ok.
 */
#include "tools/levelc/LevelCompiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace locura::levelc {
namespace {
using nlohmann::json;

constexpr float kWall = 0.2f;          // wall, floor and ceiling thickness
constexpr float kDoorHeight = 2.6f;    // openings clear the prefabs' 2.5 m doorways
constexpr float kDoorWidth = 1.3f;
// Tolerance for comparing positions, a tenth of a millimetre: WallOf lets an opening overshoot by
// this much, and Wall drops pieces thinner than it instead of writing slivers.
constexpr float kBlend = 1e-4f;

// One source line after splitting. Handlers index "words" directly, with the statement's own name
// at 0, so they must check the length first through Count or Options.
struct Line {
    int number = 0;
    std::vector<std::string> words;
    std::string rest;  // the text after the third word (for `set`'s JSON)
};

/// Splits a line into words; "quoted text" is one word with \n, \" and \\ escapes.
bool SplitWords(const std::string& text, Line& line, std::string& error) {
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) { ++i; continue; }
        // A "#" starts a comment only where a word would begin: "a#b" stays one word, and a "#"
        // inside quotes is text.
        if (text[i] == '#') break;
        // After "set ID TYPE" the remainder is kept raw, since splitting would break JSON at its
        // spaces and strip its quotes. A "#" inside that JSON is therefore kept too.
        if (line.words.size() == 3 && line.words[0] == "set") {
            line.rest = text.substr(i);
            return true;
        }
        std::string word;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '"') { closed = true; break; }
                // A backslash takes the next character literally, except that "n" becomes a
                // newline. This has to come after the closing-quote test and consume both
                // characters, so that an escaped quote doesn't end the word.
                if (c == '\\' && i < text.size()) {
                    char e = text[i++];
                    word += e == 'n' ? '\n' : e;
                    continue;
                }
                word += c;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) word += text[i++];
        }
        // An empty pair of quotes is pushed as an empty word, so it counts as a value; handlers
        // that need real text must test for that.
        line.words.push_back(word);
    }
    return true;
}

/// Millimetres are enough for a level; rounding keeps the scene file free of float noise.
double Round(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
// Each number is rounded to four decimals on its way into the JSON, so 1.23456 is written as
// 1.2346.
json Vec(float x, float y, float z) { return json::array({Round(x), Round(y), Round(z)}); }
// The fourth value is the alpha, fixed at 1.
json Colour(const std::array<float, 3>& c) { return json::array({Round(c[0]), Round(c[1]), Round(c[2]), 1}); }
// This is a renderer component, not an object: the size comes from the scale of the object that
// holds it, which is why props and walls write their dimensions as "scale".
json Box(const std::array<float, 3>& colour) {
    return {{"type", "MeshRenderer"}, {"mesh", "box"}, {"material", {{"color", Colour(colour)}}}};
}
json MaterialAsset(const std::string& name) { return {{"asset", "materials/" + name + ".material.json"}}; }
/// A box drawn with the art material `material` when one is named, else in the plain colour.
json Surface(const std::array<float, 3>& colour, const std::string& material) {
    json box = Box(colour);
    if (!material.empty()) box["material"] = MaterialAsset(material);
    return box;
}

// The generated `stairs` mesh: ten steps of 18 x 28 cm from its origin towards +Z.
constexpr float kStairsRise = 1.8f;
// The run and rise must match the mesh's real size, because StairsLine divides by them to get the
// scale for a flight of another size.
constexpr float kStairsRun = 2.8f;
constexpr float kRampThickness = 0.1f;

// A gap to cut for a door or doorway: x and z are its centre, y its lower edge in level
// coordinates. The reveal starts inside out (from above to), so the first wall found sets both
// ends through min and max, and later walls can only widen it.
struct Opening {
    float x = 0, z = 0, width = kDoorWidth, y = 0;
    int line = 0;
    // The walls it cuts, across their thickness (along Z in a south or north wall, else X).
    float revealFrom = 1e9f, revealTo = -1e9f;
};

// The door prefabs' frame as they ship (two walls back to back) and its one-wall variant.
constexpr const char* kFrameMesh = "meshes/door_architrave.glb";
constexpr const char* kSingleWallFrameMesh = "meshes/door_architrave_20cm.glb";
constexpr float kRevealSlack = 0.01f;

// A room's outer rectangle, x0 z0 to x1 z1, with its walls inside those bounds. "height" is the
// clear height from the top of the floor slab to the underside of the ceiling.
struct Room {
    std::string id, name, section;  // section: the `section` group holding the room
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0, height = 3;
    std::array<float, 3> floor{0.27f, 0.19f, 0.13f}, walls{0.32f, 0.26f, 0.22f}, ceiling{0.22f, 0.21f, 0.2f};
    std::string floorMaterial, wallMaterial, ceilingMaterial;
    float base = 0;  // the floor's height: rooms below or above the ground floor
    bool hidden = false, open = false;  // open: no ceiling (a clearing in the woods)
    int line = 0;
};

// Holds the state of one compilation. The lists and the id set are never cleared, so an instance
// is good for a single Run.
class Compiler {
public:
    Compiler(std::string file, PrefabReader prefabs) : file_(std::move(file)), prefabs_(std::move(prefabs)) {}

    CompileResult Run(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            ++number;
            Line line;
            line.number = number;
            std::string error;
            if (!SplitWords(raw, line, error)) {
                // A bad line is reported and skipped, and reading goes on, so one run can list
                // several mistakes.
                Error(number, error);
                continue;
            }
            if (!line.words.empty()) Statement(line);
        }
        // Finish runs even after errors, so that problems visible only in the whole file are
        // reported along with the others.
        Finish();
        CompileResult result;
        result.errors = errors_;
        // Scene dereferences player_, so it depends on Finish having recorded an error when no
        // player was placed.
        if (result.Ok()) result.scene = Scene();
        return result;
    }

private:
    std::string file_;
    PrefabReader prefabs_;
    std::vector<std::string> errors_;
    std::string level_;
    std::optional<json> player_;
    // Defaults for a level without an "ambient" line; AmbientLine overwrites single fields and
    // leaves the rest.
    json settings_ = {{"type", "RenderSettings"}, {"ambientColor", Vec(0.03f, 0.028f, 0.03f)},
                      {"fogColor", Vec(0, 0, 0)}, {"fogDensity", 0.09}, {"vignette", 0.55}};
    json sounds_ = json::array();
    std::vector<Room> rooms_;
    // Doors refer to this list by index, so entries are only appended, never removed or reordered.
    std::vector<Opening> openings_;
    json objects_ = json::array();  // placed objects, in source order
    // Fields set on objects inside a prefab instance, keyed by a path such as "door1/frame". It is
    // a vector so that the output keeps source order, at the price of a linear search in SetLine.
    std::vector<std::pair<std::string, json>> overrides_;  // "id" -> merged entry, in first-use order
    // Note id, then the name of the text object inside the note prefab, then the text. NoteLine
    // makes the outer entry, so a note without any text is still found by Finish.
    std::map<std::string, std::map<std::string, std::string>> noteTexts_;
    std::map<std::string, int> noteLines_;
    // Ids declared in the source, used to refuse duplicates and to check that "set" and "in" name
    // something above. Generated ids are not entered here.
    std::set<std::string> ids_;
    std::set<std::string> sections_;
    json sectionObjects_ = json::array();
    // The room that Place uses as the default parent; empty outside any room.
    std::string currentRoom_;
    int counter_ = 0;

    void Error(int line, const std::string& why) { errors_.push_back(file_ + ":" + std::to_string(line) + ": " + why); }

    // "min" counts the statement's own name while the message does not: Count(l, 7) on a shorter
    // line reports that 6 values are needed.
    bool Count(const Line& l, size_t min) {
        if (l.words.size() >= min) return true;
        Error(l.number, "\"" + l.words[0] + "\" needs " + std::to_string(min - 1) + " values");
        return false;
    }

    // The whole word must be a finite number: "1.5m" fails because parsing stops before the end,
    // and "inf", "nan" or an overflowing value fails the finite test. The index is not checked, so
    // callers make sure that the word exists.
    bool Number(const Line& l, size_t i, float& out) {
        const std::string& w = l.words[i];
        char* end = nullptr;
        out = std::strtof(w.c_str(), &end);
        if (!w.empty() && end == w.c_str() + w.size() && std::isfinite(out)) return true;
        Error(l.number, "\"" + l.words[0] + "\": \"" + w + "\" is not a number");
        return false;
    }

    // Stops at the first bad value so that a line gives one error; the targets before it have
    // already been written, so callers must not use them after a false.
    bool Numbers(const Line& l, size_t first, std::initializer_list<float*> outs) {
        size_t i = first;
        for (float* out : outs)
            if (!Number(l, i++, *out)) return false;
        return true;
    }

    // Checks an id and claims it in one step, so it must be called once per object; a second call
    // for the same id reports a duplicate. The "/" is kept out because it separates an instance
    // from the objects inside its prefab.
    bool NewId(const Line& l, const std::string& id) {
        if (id.empty() || id.find('/') != std::string::npos) {
            Error(l.number, "\"" + id + "\" is not an id (a word without \"/\")");
            return false;
        }
        if (!ids_.insert(id).second) {
            Error(l.number, "the id \"" + id + "\" is used twice");
            return false;
        }
        return true;
    }

    // One counter serves all names, giving for example "Pared7" and then "Suelo8". Since these ids
    // are not in ids_, a prop or mesh needs its "id" option before a "set" or "in" line can refer
    // to it.
    std::string AutoId(const std::string& name) { return name + std::to_string(++counter_); }

    // An explicit parent wins over the current room. Room groups are written without a position,
    // so objects under them keep level coordinates. The returned reference lasts only until
    // objects_ grows again.
    json& Place(json object) {
        if (!currentRoom_.empty() && !object.contains("parent")) object["parent"] = currentRoom_;
        objects_.push_back(std::move(object));
        return objects_.back();
    }

    /// Reads the optional "word value..." pairs after the fixed values.
    bool Options(const Line& l, size_t from, const std::map<std::string, size_t>& known,
                 const std::function<bool(const std::string&, size_t)>& apply) {
        // Walks option by option, passing "apply" the index of the first value. With "walls" at
        // word 7 needing 3 values, words 8 to 10 must exist: 7 + 3 is refused when there are only
        // 10 words. Then i moves to 11. Options before a bad one have already been applied, so a
        // false return means the partial result should be dropped.
        for (size_t i = from; i < l.words.size();) {
            auto it = known.find(l.words[i]);
            if (it == known.end()) {
                Error(l.number, "\"" + l.words[0] + "\": unknown option \"" + l.words[i] + "\"");
                return false;
            }
            if (it->second > 0 && i + it->second >= l.words.size()) {
                Error(l.number, "\"" + l.words[i] + "\" needs " + std::to_string(it->second) + " values");
                return false;
            }
            if (!apply(it->first, i + 1)) return false;
            i += 1 + it->second;
        }
        return true;
    }

    bool ColourAt(const Line& l, size_t i, std::array<float, 3>& c) { return Numbers(l, i, {&c[0], &c[1], &c[2]}); }

    /// Mesh and material names are plain words, so a typo cannot reach outside the content folder.
    bool AssetName(const Line& l, size_t i, const std::string& what) {
        const std::string& w = l.words[i];
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes. Dots and slashes fail the test, so "../x" is refused.
        const bool plain = !w.empty() && std::all_of(w.begin(), w.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
        if (plain) return true;
        Error(l.number, "\"" + l.words[0] + "\": \"" + w + "\" is not a " + what + " name (letters, digits, _ and -)");
        return false;
    }

    void Statement(const Line& l) {
        static const std::map<std::string, void (Compiler::*)(const Line&)> statements = {
            {"level", &Compiler::LevelLine},   {"ambient", &Compiler::AmbientLine}, {"sound", &Compiler::SoundLine},
            {"player", &Compiler::PlayerLine}, {"room", &Compiler::RoomLine},       {"outside", &Compiler::OutsideLine},
            {"door", &Compiler::DoorLine},     {"doorway", &Compiler::DoorwayLine}, {"prop", &Compiler::PropLine},
            {"light", &Compiler::LightLine},   {"place", &Compiler::PlaceLine},     {"note", &Compiler::NoteLine},
            {"text", &Compiler::TextLine},     {"save", &Compiler::SaveLine},       {"exit", &Compiler::ExitLine},
            {"set", &Compiler::SetLine},       {"mesh", &Compiler::MeshLine},       {"stairs", &Compiler::StairsLine},
            {"marker", &Compiler::MarkerLine}, {"volume", &Compiler::VolumeLine}, {"section", &Compiler::SectionLine}};
        // The map is built once. A handler reports its own errors and returns nothing, so a failed
        // line doesn't stop the lines after it.
        auto it = statements.find(l.words[0]);
        if (it == statements.end()) return Error(l.number, "unknown statement \"" + l.words[0] + "\"");
        (this->*it->second)(l);
    }

    void LevelLine(const Line& l) {
        if (!Count(l, 2)) return;
        // An empty level_ means "not named yet", so a level named with empty quotes is still
        // reported by Finish as having no name.
        if (!level_.empty()) return Error(l.number, "the level is named twice");
        level_ = l.words[1];
    }

    void AmbientLine(const Line& l) {
        std::array<float, 3> c{};
        if (!Count(l, 4) || !ColourAt(l, 1, c)) return;
        settings_["ambientColor"] = Vec(c[0], c[1], c[2]);
        // The result can be ignored, as a failing option has already recorded its error and
        // nothing follows that depends on it.
        Options(l, 4, {{"fog", 1}, {"vignette", 1}}, [&](const std::string& key, size_t i) {
            float v = 0;
            if (!Number(l, i, v)) return false;
            settings_[key == "fog" ? "fogDensity" : "vignette"] = Round(v);
            return true;
        });
    }

    void SoundLine(const Line& l) {
        if (!Count(l, 3)) return;
        sounds_.push_back({{"name", l.words[1]}, {"clip", {{"asset", l.words[2]}}}});
    }

    // The player is kept apart from objects_ because Scene writes it after the other objects,
    // followed by what hangs on it. Its height is fixed at 5 cm, so this line takes only X and Z.
    void PlayerLine(const Line& l) {
        float x = 0, z = 0;
        if (!Count(l, 3) || !Numbers(l, 1, {&x, &z})) return;
        if (player_) return Error(l.number, "the player is placed twice");
        json player = {{"id", "player"}, {"prefab", "prefabs/Player"}, {"position", Vec(x, 0.05f, z)}};
        json locura = {{"type", "LocuraSystem"}};
        bool ok = Options(l, 3, {{"yaw", 1}, {"madness", 2}}, [&](const std::string& key, size_t i) {
            float a = 0, b = 0;
            if (key == "yaw") {
                if (!Number(l, i, a)) return false;
                player["rotation"] = Vec(0, a, 0);
                return true;
            }
            if (!Numbers(l, i, {&a, &b})) return false;
            locura["locuraIncremento"] = Round(a);
            locura["locuraIntervalo"] = Round(b);
            return true;
        });
        if (!ok) return;
        player["components"] = json::array({locura});
        player_ = player;
        ids_.insert("player");  // so `set player/camera ...` reaches inside the player prefab
    }

    void RoomLine(const Line& l) {
        Room r;
        r.line = l.number;
        if (!Count(l, 7) || !Numbers(l, 3, {&r.x0, &r.z0, &r.x1, &r.z1})) return;
        r.id = l.words[1];
        r.name = l.words[2];
        // The difference also catches swapped corners: X0 4 and X1 0 give -4, which is below 1.
        if (r.x1 - r.x0 < 1 || r.z1 - r.z0 < 1)
            return Error(l.number, "room \"" + r.id + "\": X0 Z0 X1 Z1 must run west to east and south to north, 1 m at least");
        bool ok = Options(l, 7,
                          {{"height", 1}, {"floor", 3}, {"walls", 3}, {"ceiling", 3}, {"hidden", 0}, {"base", 1},
                           {"floormat", 1}, {"wallmat", 1}, {"ceilmat", 1}, {"open", 0}, {"in", 1}},
                          [&](const std::string& key, size_t i) {
                              if (key == "height") return Number(l, i, r.height);
                              if (key == "base") return Number(l, i, r.base);
                              // The assignment is itself the return value, so a flag both sets the
                              // field and reports success.
                              if (key == "hidden") return r.hidden = true;
                              if (key == "open") return r.open = true;
                              if (key == "in") {
                                  r.section = l.words[i];
                                  // Only sections already read are accepted, and the id of another
                                  // kind of object is not enough: RoomObjects writes this name as
                                  // the parent of the room's group.
                                  if (sections_.count(r.section)) return true;
                                  Error(l.number, "room \"" + r.id + "\": no section \"" + r.section + "\" above");
                                  return false;
                              }
                              // Checks the name, stores it and returns true in one expression;
                              // AssetName has already refused an empty word, so the final test
                              // can't fail.
                              if (key == "floormat") return AssetName(l, i, "material") && !(r.floorMaterial = l.words[i]).empty();
                              if (key == "wallmat") return AssetName(l, i, "material") && !(r.wallMaterial = l.words[i]).empty();
                              if (key == "ceilmat") return AssetName(l, i, "material") && !(r.ceilingMaterial = l.words[i]).empty();
                              return ColourAt(l, i, key == "floor" ? r.floor : key == "walls" ? r.walls : r.ceiling);
                          });
        if (!ok || !NewId(l, r.id)) return;
        // With the 2.6 m opening this makes 2.7 m the lowest room, which leaves at least 10 cm for
        // a lintel over a door standing on the floor.
        if (r.height < kDoorHeight + 0.1f) return Error(l.number, "room \"" + r.id + "\": height below the doorways");
        rooms_.push_back(r);
        // From here on, lines that go through Place belong to this room, until the next "room" or
        // "outside". A rejected room doesn't get this far, so the previous one stays current.
        currentRoom_ = r.id;
    }

    void OutsideLine(const Line&) { currentRoom_.clear(); }

    // "i" is the index of X, which differs between "door" and "doorway". The height defaults to 0
    // and not to the room's floor, so an opening in a room with base 3 must say "y 3", or WallOf
    // won't match it.
    bool OpeningAt(const Line& l, size_t i, Opening& o) {
        o.line = l.number;
        if (!Numbers(l, i, {&o.x, &o.z})) return false;
        return Options(l, i + 2, {{"width", 1}, {"y", 1}}, [&](const std::string& key, size_t k) {
            return Number(l, k, key == "y" ? o.y : o.width);
        });
    }

    // A doorway is only a gap: it is cut like a door's opening, but places no object.
    void DoorwayLine(const Line& l) {
        Opening o;
        if (Count(l, 3) && OpeningAt(l, 1, o)) openings_.push_back(o);
    }

    void DoorLine(const Line& l) {
        Opening o;
        // The id is claimed last, after the numbers are known to be good, and before the opening
        // is stored, so a rejected door leaves no hole in a wall.
        if (!Count(l, 5) || !OpeningAt(l, 3, o) || !NewId(l, l.words[1])) return;
        // The door goes straight into objects_ without a parent, whatever room is current, since
        // its opening may be shared by two rooms. "__door" holds the opening's index so that
        // Finish can turn and centre the door, and is erased there.
        openings_.push_back(o);
        // Turned when the opening is in a west or east wall; resolved once every room is read.
        objects_.push_back({{"id", l.words[1]}, {"prefab", "prefabs/" + l.words[2]}, {"position", Vec(o.x, o.y, o.z)},
                            {"__door", openings_.size() - 1}});
    }

    void PropLine(const Line& l) {
        float x, y, z, sx, sy, sz;
        std::array<float, 3> c{};
        if (!Count(l, 11) || !Numbers(l, 2, {&x, &y, &z, &sx, &sy, &sz}) || !ColourAt(l, 8, c)) return;
        json components = json::array();
        // Left unset unless the option is given, so that a prop without a yaw gets no rotation
        // field at all.
        std::optional<float> yaw;
        std::string material;
        std::string id;
        bool ok = Options(l, 11, {{"solid", 0}, {"yaw", 1}, {"material", 1}, {"id", 1}}, [&](const std::string& key, size_t i) {
            if (key == "id") return NewId(l, id = l.words[i]);
            if (key == "solid") {
                components.push_back({{"type", "BoxCollider"}});
                return true;
            }
            if (key == "material") return AssetName(l, i, "material") && !(material = l.words[i]).empty();
            yaw = 0;
            return Number(l, i, *yaw);
        });
        if (!ok) return;
        components.push_back(Surface(c, material));
        // Y is where the prop's underside rests, while a box is positioned by its centre: y 0 with
        // a height of 0.8 gives 0.4.
        json prop = {{"id", id.empty() ? AutoId(l.words[1]) : id}, {"name", l.words[1]}, {"position", Vec(x, y + sy / 2, z)},
                     {"scale", Vec(sx, sy, sz)}, {"components", components}};
        if (yaw) prop["rotation"] = Vec(0, *yaw, 0);
        Place(prop);
    }

    void LightLine(const Line& l) {
        float x, y, z, intensity, range;
        std::array<float, 3> c{};
        if (!Count(l, 10) || !Numbers(l, 2, {&x, &y, &z, &intensity, &range}) || !ColourAt(l, 7, c)) return;
        bool blink = false;
        if (!Options(l, 10, {{"blink", 0}}, [&](const std::string&, size_t) { return blink = true; })) return;
        const std::string id = l.words[1];
        if (!NewId(l, id)) return;
        json components = json::array({{{"type", "Light"}, {"lightType", "Point"}, {"intensity", Round(intensity)},
                                        {"range", Round(range)}, {"color", Colour(c)}}});
        // The blinking component points back at the Light on this same object by id. It swings
        // between half and full strength, so intensity 2 moves between 1 and 2.
        if (blink)
            components.push_back({{"type", "LightBlink"}, {"pointLight", {{"ref", id}, {"component", "Light"}}},
                                  {"minIntensity", Round(intensity * 0.5f)}, {"maxIntensity", Round(intensity)},
                                  {"blinkSpeed", 2}, {"irregularBlinking", true}});
        Place({{"id", id}, {"name", "Luz"}, {"position", Vec(x, y, z)}, {"components", components}});
        // The bulb and the cord are children of the light, so their positions are relative to it.
        // They skip Place because their parent is already known.
        json bulb = Box(c);
        bulb["mesh"] = "sphere";
        bulb["material"] = {{"color", Colour({c[0] * 0.9f, c[1] * 0.9f, c[2] * 0.9f})}, {"shader", "Unlit"}};
        objects_.push_back({{"id", id + "Bulb"}, {"name", "Bombilla"}, {"parent", id}, {"position", Vec(0, 0.08f, 0)},
                            {"scale", Vec(0.12f, 0.12f, 0.12f)}, {"components", json::array({bulb})}});
        // Centred 0.5 m up with a length of 0.8 m, the cord runs from 0.1 m to 0.9 m above the
        // light.
        objects_.push_back({{"id", id + "Cord"}, {"name", "Cable"}, {"parent", id}, {"position", Vec(0, 0.5f, 0)},
                            {"scale", Vec(0.015f, 0.8f, 0.015f)},
                            {"components", json::array({Box({0.05f, 0.05f, 0.05f})})}});
    }

    /// "place ID PREFAB X Y Z [rot RX RY RZ] [yaw DEG]"
    bool PlaceAt(const Line& l, const std::string& id, const std::string& prefab, size_t at) {
        float x, y, z;
        if (!Numbers(l, at, {&x, &y, &z})) return false;
        json rotation;
        std::string parent;
        bool hidden = false;
        // Both "yaw" and "rot" replace the whole rotation, so the last one on the line wins
        // instead of the two adding up.
        bool ok = Options(l, at + 3, {{"rot", 3}, {"yaw", 1}, {"in", 1}, {"hidden", 0}}, [&](const std::string& key, size_t i) {
            float a = 0, b = 0, c = 0;
            if (key == "hidden") return hidden = true;
            if (key == "in") {
                parent = l.words[i];
                // The parent may be a path into a prefab, such as "player/camera"; only the part
                // before the first "/" can be checked here. Because this object's id is claimed
                // after the options, it can't be its own parent.
                if (ids_.count(parent.substr(0, parent.find('/')))) return true;
                Error(l.number, "\"in\": no object \"" + parent + "\" above");
                return false;
            }
            if (key == "yaw") {
                if (!Number(l, i, b)) return false;
            } else if (!Numbers(l, i, {&a, &b, &c})) {
                return false;
            }
            rotation = Vec(a, b, c);
            return true;
        });
        if (!ok || !NewId(l, id)) return false;
        // Optional fields are written only when given. The explicit parent has to be in place
        // before Place runs, which would otherwise put the object under the current room.
        json object = {{"id", id}, {"prefab", "prefabs/" + prefab}, {"position", Vec(x, y, z)}};
        if (!rotation.is_null()) object["rotation"] = rotation;
        if (!parent.empty()) object["parent"] = parent;
        if (hidden) object["active"] = false;
        Place(object);
        return true;
    }

    void PlaceLine(const Line& l) {
        if (Count(l, 6)) PlaceAt(l, l.words[1], l.words[2], 3);
    }

    void NoteLine(const Line& l) {
        // The line has no prefab word, so the coordinates start at word 2 instead of 3.
        if (!Count(l, 5) || !PlaceAt(l, l.words[1], "Nota", 2)) return;
        // The bare lookup creates an empty entry, which tells TextLine that the note exists and
        // lets Finish complain if its texts never come.
        noteTexts_[l.words[1]];
        noteLines_[l.words[1]] = l.number;
    }

    void TextLine(const Line& l) {
        static const std::map<std::string, std::string> objects = {
            {"en", "textIngles"}, {"es", "textEspanol"}, {"ru", "textRuso"}, {"pt", "textPortugues"}};
        if (!Count(l, 4)) return;
        auto note = noteTexts_.find(l.words[1]);
        if (note == noteTexts_.end()) return Error(l.number, "\"text\": no note \"" + l.words[1] + "\" above");
        auto language = objects.find(l.words[2]);
        if (language == objects.end()) return Error(l.number, "\"text\": the language is en, es, ru or pt, not \"" + l.words[2] + "\"");
        // emplace keeps the first text and returns false for a repeated language, which is what
        // makes the duplicate visible.
        if (!note->second.emplace(language->second, l.words[3]).second)
            return Error(l.number, "\"text\": note \"" + l.words[1] + "\" has its \"" + l.words[2] + "\" text twice");
    }

    /// A trigger volume standing on the floor: X Z are its centre, SX SZ its size, 2.4 m high.
    bool Volume(const Line& l, const std::string& name, json components) {
        // Callers must have counted at least 6 words. The centre is half the height above the
        // room's floor: with base -3 it lies at -1.8.
        float x, z, sx, sz;
        if (!Numbers(l, 2, {&x, &z, &sx, &sz}) || !NewId(l, l.words[1])) return false;
        // The collider goes ahead of the behaviour components passed in by the caller.
        components.insert(components.begin(), json{{"type", "BoxCollider"}, {"isTrigger", true}});
        Place({{"id", l.words[1]}, {"name", name}, {"position", Vec(x, BaseHere() + 1.2f, z)}, {"scale", Vec(sx, 2.4f, sz)},
               {"components", components}});
        return true;
    }

    /// The volume's floor mark, unlit so the player finds it in the dark.
    void FloorMark(const Line& l, const std::array<float, 3>& colour) {
        // stof throws on bad text, so this may only run after Volume has accepted the same four
        // words.
        float x = std::stof(l.words[2]), z = std::stof(l.words[3]), sx = std::stof(l.words[4]), sz = std::stof(l.words[5]);
        json markBox = Box(colour);
        markBox["material"]["shader"] = "Unlit";
        // Half of the 1 cm thickness as the centre height puts the mark's underside on the floor.
        Place({{"id", l.words[1] + "Mark"}, {"name", "Marca"}, {"position", Vec(x, BaseHere() + 0.005f, z)},
               {"scale", Vec(sx, 0.01f, sz)}, {"components", json::array({markBox})}});
    }

    /// A save point reads as part of the place: a candle on the floor at the volume's centre,
    /// its flame unlit and a weak warm light that flickers, instead of a coloured patch.
    void SaveCandle(const Line& l) {
        const std::string id = l.words[1] + "Vela";
        // As in FloorMark, Volume has already checked these words. The candle gets the current
        // room as its parent through Place, while the flame and the glow hang on the candle and
        // move with it.
        const float x = std::stof(l.words[2]), z = std::stof(l.words[3]);
        Place({{"id", id}, {"name", "Vela"}, {"position", Vec(x, BaseHere(), z)},
                            {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "meshes/candle.glb"},
                                                         {"material", MaterialAsset("wax")}}})}});
        json flame = Box({1.0f, 0.62f, 0.25f});
        flame["mesh"] = "sphere";
        flame["material"]["shader"] = "Unlit";
        objects_.push_back({{"id", id + "Llama"}, {"name", "Llama"}, {"parent", id}, {"position", Vec(0, 0.2f, 0)},
                            {"scale", Vec(0.018f, 0.035f, 0.018f)}, {"components", json::array({flame})}});
        const std::string glow = id + "Luz";
        objects_.push_back({{"id", glow}, {"name", "Luz"}, {"parent", id}, {"position", Vec(0, 0.3f, 0)},
                            {"components", json::array({{{"type", "Light"}, {"lightType", "Point"}, {"intensity", 0.7f},
                                                         {"range", 2.5f}, {"color", Colour({1.0f, 0.6f, 0.3f})}},
                                                        {{"type", "LightBlink"}, {"pointLight", {{"ref", glow}, {"component", "Light"}}},
                                                         {"minIntensity", 0.5f}, {"maxIntensity", 0.7f},
                                                         {"blinkSpeed", 6}, {"irregularBlinking", true}}})}});
    }

    void SaveLine(const Line& l) {
        // The candle is made only if the volume was accepted, so a bad line leaves no candle
        // without its trigger.
        if (Count(l, 6) && Volume(l, "PuntoDeGuardado", json::array({{{"type", "TriggerGuardar"}}}))) SaveCandle(l);
    }

    void ExitLine(const Line& l) {
        if (!Count(l, 7)) return;
        json trigger = {{"type", "SceneChangeTrigger"}, {"sceneName", l.words[6]}};
        if (Volume(l, "Salida", json::array({trigger}))) FloorMark(l, {0.12f, 0.03f, 0.02f});
    }

    void SetLine(const Line& l) {
        if (!Count(l, 3)) return;
        // With exceptions turned off, bad JSON comes back as a discarded value, and so does the
        // empty text of a "set" line without fields.
        json fields = json::parse(l.rest, nullptr, false);
        if (fields.is_discarded() || !fields.is_object())
            return Error(l.number, "\"set " + l.words[1] + " " + l.words[2] + "\": the fields must be one JSON object");
        // The type named on the line replaces any "type" inside the JSON.
        fields["type"] = l.words[2];
        const std::string& id = l.words[1];
        const std::string root = id.substr(0, id.find('/'));
        if (!ids_.count(root)) return Error(l.number, "\"set\": no object \"" + root + "\" above");
        // Only the player's root is handled here, as it is not in objects_; a path such as
        // "player/camera" falls through to the overrides.
        if (id == "player" && player_) {
            // The player line already wrote its LocuraSystem: fields of a type it has go into that entry.
            for (json& c : (*player_)["components"])
                if (c["type"] == fields["type"]) return c.update(fields);
            (*player_)["components"].push_back(fields);
            return;
        }
        // Rooms are not in objects_, which is why finding nothing is an error. A placed prefab may
        // have no "components" yet: indexing then creates a null, and push_back turns that into an
        // array.
        if (id == root) {
            // An instance's root takes its fields on the placing entry itself: ids are one entry each.
            auto placed = std::find_if(objects_.begin(), objects_.end(), [&](const json& o) { return o.value("id", "") == id; });
            if (placed == objects_.end()) return Error(l.number, "\"set\": \"" + id + "\" is a room; set fields on its objects");
            (*placed)["components"].push_back(fields);
            return;
        }
        // Several "set" lines for one path are gathered in a single entry, with one component
        // added per line.
        auto it = std::find_if(overrides_.begin(), overrides_.end(), [&](const auto& o) { return o.first == id; });
        if (it == overrides_.end()) {
            overrides_.push_back({id, {{"id", id}, {"components", json::array()}}});
            it = overrides_.end() - 1;
        }
        it->second["components"].push_back(fields);
    }

    /// The floor height of the room being written (0 outside any room).
    float BaseHere() const {
        // An empty currentRoom_ matches nothing, as NewId refuses empty ids. Volumes, floor marks
        // and save candles, whose lines carry no Y, add this base; props, meshes, markers, stairs
        // and lights give their own Y in level coordinates.
        for (const Room& r : rooms_)
            if (r.id == currentRoom_) return r.base;
        return 0;
    }

    /// "marker ID X Y Z [yaw DEG] [hidden]": an empty object, a place for scene wiring to point at
    /// or for `set` lines to fill (a manager, a cinematic, a music player).
    void MarkerLine(const Line& l) {
        float x, y, z, yaw = 0;
        bool hidden = false;
        if (!Count(l, 5) || !Numbers(l, 2, {&x, &y, &z})) return;
        bool ok = Options(l, 5, {{"yaw", 1}, {"hidden", 0}}, [&](const std::string& key, size_t i) {
            if (key == "hidden") return hidden = true;
            return Number(l, i, yaw);
        });
        if (!ok || !NewId(l, l.words[1])) return;
        // The components array starts empty, ready for "set" lines that name this id.
        json marker = {{"id", l.words[1]}, {"name", "Marcador"}, {"position", Vec(x, y, z)}, {"rotation", Vec(0, yaw, 0)},
                       {"components", json::array()}};
        if (hidden) marker["active"] = false;
        Place(marker);
    }

    /// "section ID [hidden]": a group of rooms (`room ... in ID`) shown and hidden together, e.g.
    /// a floor switched by a `StairLevelManager`; it comes first in the scene, before its rooms.
    void SectionLine(const Line& l) {
        bool hidden = false;
        if (!Count(l, 2) || !Options(l, 2, {{"hidden", 0}}, [&](const std::string&, size_t) { return hidden = true; }))
            return;
        // The id goes into two sets: ids_ keeps it unique among all objects, and sections_ lets
        // "room ... in" tell a section from anything else. The object is stored apart so that
        // Finish can put it before the rooms that name it as parent.
        if (!NewId(l, l.words[1])) return;
        json section = {{"id", l.words[1]}, {"name", l.words[1]}, {"components", json::array()}};
        if (hidden) section["active"] = false;
        sectionObjects_.push_back(section);
        sections_.insert(l.words[1]);
    }

    /// "volume ID X Z SX SZ [height H]": a trigger volume standing on the room's floor, for `set`
    /// lines to give its behaviour (the cabin's trigger, a radio's reach).
    void VolumeLine(const Line& l) {
        float x, z, sx, sz, height = 2.4f;
        if (!Count(l, 6) || !Numbers(l, 2, {&x, &z, &sx, &sz})) return;
        if (!Options(l, 6, {{"height", 1}}, [&](const std::string&, size_t i) { return Number(l, i, height); })) return;
        if (!NewId(l, l.words[1])) return;
        // The size is on the collider and the object stays unscaled, unlike in Volume, which
        // scales the whole object. With base 0 and height 3 the centre is at 1.5.
        Place({{"id", l.words[1]}, {"name", l.words[1]}, {"position", Vec(x, BaseHere() + height / 2, z)},
               {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(sx, height, sz)}}})}});
    }

    /// "mesh NAME MESH MATERIAL X Y Z [yaw DEG] [rot RX RY RZ] [scale SX SY SZ] [solid SX SY SZ]"
    void MeshLine(const Line& l) {
        float x, y, z;
        if (!Count(l, 7) || !Numbers(l, 4, {&x, &y, &z})) return;
        if (!AssetName(l, 2, "mesh") || !AssetName(l, 3, "material")) return;
        json object = {{"id", AutoId(l.words[1])}, {"name", l.words[1]}, {"position", Vec(x, y, z)}};
        json components = json::array({{{"type", "MeshRenderer"}, {"mesh", "meshes/" + l.words[2] + ".glb"},
                                        {"material", MaterialAsset(l.words[3])}}});
        // An "id" option replaces the generated id, and is claimed so that later "set" and "in"
        // lines can use it.
        bool ok = Options(l, 7, {{"yaw", 1}, {"rot", 3}, {"scale", 3}, {"solid", 3}, {"id", 1}}, [&](const std::string& key, size_t i) {
            float a = 0, b = 0, c = 0;
            if (key == "id") {
                object["id"] = l.words[i];
                return NewId(l, l.words[i]);
            }
            if (key == "yaw") {
                if (!Number(l, i, b)) return false;
            } else if (!Numbers(l, i, {&a, &b, &c})) {
                return false;
            }
            if (key == "yaw" || key == "rot") object["rotation"] = Vec(a, b, c);
            if (key == "scale") object["scale"] = Vec(a, b, c);
            // The collider is raised by half its height so that it stands on the mesh's origin:
            // "solid 1 2 1" is centred at 1.
            if (key == "solid") components.push_back({{"type", "BoxCollider"}, {"size", Vec(a, b, c)}, {"center", Vec(0, b / 2, 0)}});
            return true;
        });
        if (!ok) return;
        object["components"] = components;
        Place(object);
    }

    /// "stairs ID X Y Z [yaw DEG] [material NAME]": the stairs mesh climbing 1.8 m over 2.8 m from
    /// X Y Z (the foot of the first step), walked on a hidden ramp laid over the step edges.
    void StairsLine(const Line& l) {
        float x, y, z, yaw = 0, rise = kStairsRise, run = kStairsRun, width = 1;
        std::string material = "wood_furniture";
        if (!Count(l, 5) || !Numbers(l, 2, {&x, &y, &z})) return;
        bool ok = Options(l, 5, {{"yaw", 1}, {"material", 1}, {"rise", 1}, {"run", 1}, {"width", 1}},
                          [&](const std::string& key, size_t i) {
                              if (key == "material") return AssetName(l, i, "material") && !(material = l.words[i]).empty();
                              return Number(l, i, key == "rise" ? rise : key == "run" ? run : key == "width" ? width : yaw);
                          });
        if (!ok || !NewId(l, l.words[1])) return;
        // A rise no greater than the run is what limits the slope to 45 degrees. The run also
        // divides into the scale and the slope, so it can't be allowed near zero.
        if (run < 1 || rise <= 0 || rise > run || width <= 0)
            return Error(l.number, "stairs \"" + l.words[1] + "\": the run is 1 m at least, the rise above 0 and no steeper than 45 degrees");
        const std::string& id = l.words[1];
        json stairs = {{"id", id}, {"name", "Escalera"}, {"position", Vec(x, y, z)}, {"rotation", Vec(0, yaw, 0)},
                       {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "meshes/stairs.glb"},
                                                    {"material", MaterialAsset(material)}}})}};
        // The steps stretch with the flight (a storey's 3 m keeps ten even steps); the ramp hangs
        // on an unscaled frame beside them, since a stretched parent would shear its box.
        std::string rampParent = id;
        // The exact comparison works because untouched values are copies of the constants. For a
        // rise of 3 and a run of 4 the scale is 1.6667 in Y and 1.4286 in Z, and the ramp moves to
        // a frame with the same position and rotation but no scale.
        if (rise != kStairsRise || run != kStairsRun || width != 1) {
            stairs["scale"] = Vec(width, rise / kStairsRise, run / kStairsRun);
            rampParent = id + "Frame";
            Place({{"id", rampParent}, {"name", "EscaleraMarco"}, {"position", Vec(x, y, z)}, {"rotation", Vec(0, yaw, 0)},
                   {"components", json::array()}});
        }
        Place(stairs);
        // For the standard flight, 1.8 up over 2.8 gives a pitch of about 32.7 degrees and a slope
        // length of about 3.33 m, which becomes the ramp's length.
        const float pitch = std::atan2(rise, run);
        const float length = std::hypot(rise, run);
        const float down = kRampThickness / 2;  // the ramp's top face runs along the slope
        // The box is centred halfway up the flight, then moved 5 cm at right angles into the slope
        // so that its top face, not its middle, meets the step edges: about (0.858, 1.427) in Y
        // and Z for the standard flight. The negative X rotation lifts the +Z end, and the factor
        // turns radians into degrees.
        objects_.push_back({{"id", id + "Ramp"}, {"name", "Rampa"}, {"parent", rampParent},
                            {"position", Vec(0, rise / 2 - down * std::cos(pitch), run / 2 + down * std::sin(pitch))},
                            {"rotation", Vec(-pitch * 57.29578f, 0, 0)},
                            {"components", json::array({{{"type", "BoxCollider"}, {"size", Vec(width, kRampThickness, length)}}})}});
    }

    // --- after the whole file ---

    /// The wall of `room` that the opening stands in: 0 south, 1 north, 2 west, 3 east, or -1.
    static int WallOf(const Room& r, const Opening& o) {
        // An opening may be given up to 25 cm from the room's edge, which reaches across the
        // neighbour's wall too, so one door on a shared border is found by both rooms.
        const float slack = kWall + 0.05f;
        const bool alongX = o.x - o.width / 2 >= r.x0 - kBlend && o.x + o.width / 2 <= r.x1 + kBlend;
        // The west and east walls stop short of the corners, which belong to the south and north
        // walls, so an opening there must keep 20 cm clear at both ends.
        const bool alongZ = o.z - o.width / 2 >= r.z0 + kWall - kBlend && o.z + o.width / 2 <= r.z1 - kWall + kBlend;
        // The opening must fit between floor and ceiling: in a room with base 0 and height 3 its
        // lower edge can be at most 0.4. This also stops a door from cutting the walls of a room
        // on another floor.
        if (o.y < r.base - kBlend || o.y + kDoorHeight > r.base + r.height + kBlend) return -1;
        if (alongX && std::abs(o.z - r.z0) <= slack) return 0;
        if (alongX && std::abs(o.z - r.z1) <= slack) return 1;
        if (alongZ && std::abs(o.x - r.x0) <= slack) return 2;
        if (alongZ && std::abs(o.x - r.x1) <= slack) return 3;
        return -1;
    }

    void Finish() {
        if (level_.empty()) Error(1, "the file names no level (\"level NAME\")");
        if (!player_) Error(1, "the file places no player (\"player X Z\")");
        std::vector<int> used(openings_.size(), 0);
        std::vector<int> turned(openings_.size(), 0);
        json walls = json::array();
        // Must come before the door loop: it finds which openings are used, which stand in a west
        // or east wall, and how deep the walls around them are.
        for (const Room& r : rooms_) RoomObjects(r, used, turned, walls);
        for (size_t i = 0; i < openings_.size(); ++i)
            if (!used[i]) Error(openings_[i].line, "this opening is in no room's wall");
        json frames = json::array();
        for (json& o : objects_) {
            if (!o.contains("__door")) continue;
            size_t i = o["__door"];
            if (turned[i]) o["rotation"] = Vec(0, 90, 0);
            // The marker is removed from every door, used or not, so that it can't end up in the
            // scene.
            o.erase("__door");
            // An opening in no wall was reported above and its reveal is still inside out, so
            // there is nothing to fit.
            if (used[i]) FitDoorToWall(o, openings_[i], turned[i] != 0, frames);
        }
        // Frames are gathered separately because growing objects_ inside the loop would invalidate
        // its iterators. At the end, they follow the doors whose ids they name.
        objects_.insert(objects_.end(), frames.begin(), frames.end());
        for (const auto& [id, texts] : noteTexts_)
            if (texts.size() != 4) Error(noteLines_[id], "note \"" + id + "\" needs its text in en, es, ru and pt");
        // Two inserts at the front leave the sections first, then the rooms with their walls, then
        // the placed objects, so that those groups precede the entries that name them as parent.
        objects_.insert(objects_.begin(), walls.begin(), walls.end());
        objects_.insert(objects_.begin(), sectionObjects_.begin(), sectionObjects_.end());
    }

    /// Centres a door in the walls it stands in and gives it the frame for their thickness: the
    /// prefabs' frame spans two walls back to back, a door in one wall takes the one-wall frame.
    void FitDoorToWall(json& door, const Opening& o, bool turned, json& frames) {
        // Two rooms meeting at x = 4 have walls from 3.8 to 4.0 and from 4.0 to 4.2: the reveal is
        // 0.4 and the centre 4.0. With a wall on the west side only, the reveal is 0.2 and the
        // door moves to 3.9.
        const float reveal = o.revealTo - o.revealFrom, centre = (o.revealFrom + o.revealTo) / 2;
        // The axis across the wall is X for a turned door and Z otherwise; the position along the
        // wall stays as given.
        door["position"][turned ? 0 : 2] = centre;
        if (std::abs(reveal - 2 * kWall) <= kRevealSlack) return;
        // Anything but one or two wall depths, for instance two rooms with a gap between them, has
        // no fitting frame and is reported at the door's line.
        if (std::abs(reveal - kWall) > kRevealSlack) {
            std::ostringstream why;
            why << "door \"" << door["id"].get<std::string>() << "\": its walls are " << reveal
                << " m deep together; a door frame fits one 20 cm wall or two back to back";
            return Error(o.line, why.str());
        }
        const std::string frame = FramePath(door["prefab"].get<std::string>(), 0);
        if (frame.empty()) return;  // a prefab without the frame has nothing to fit
        // The id is a path into the door's prefab, so this entry changes the mesh of the frame
        // inside that one instance.
        frames.push_back({{"id", door["id"].get<std::string>() + "/" + frame},
                          {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", kSingleWallFrameMesh}}})}});
    }

    /// Where a prefab keeps the door frame ("frame", or "door/frame" inside a prefab it nests),
    /// or "" when it has none or cannot be read.
    std::string FramePath(const std::string& prefab, int depth) const {
        // Without a reader no frame can be found, which counts as "nothing to fit". The depth
        // limit ends the search when prefabs nest each other in a circle.
        if (!prefabs_ || depth > 8) return "";
        const std::optional<json> doc = prefabs_(prefab);
        if (!doc || !doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) return "";
        // Gives an empty string for a missing key or a value of another type, so an oddly shaped
        // prefab is passed over instead of raising an exception.
        auto text = [](const json& o, const char* key) {
            return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
        };
        for (const json& o : (*doc)["objects"]) {
            const std::string id = text(o, "id");
            if (id.empty()) continue;
            if (o.contains("components") && o["components"].is_array())
                for (const json& c : o["components"])
                    if (text(c, "type") == "MeshRenderer" && text(c, "mesh") == kFrameMesh) return id;
            // The search goes depth first and returns the first match. If the object "door" nests
            // a prefab whose "frame" has the mesh, the inner call returns "frame" and this one
            // "door/frame".
            if (const std::string inner = text(o, "prefab"); !inner.empty())
                if (const std::string nested = FramePath(inner, depth + 1); !nested.empty()) return id + "/" + nested;
        }
        return "";
    }

    // Adds a box that can be both seen and bumped into. The position is its centre, and the one
    // scale sizes the mesh and the collider together.
    void Solid(json& list, const std::string& parent, const std::string& name, float x, float y, float z, float sx,
               float sy, float sz, const json& renderer) {
        list.push_back({{"id", AutoId(name)}, {"name", name}, {"parent", parent}, {"position", Vec(x, y, z)},
                        {"scale", Vec(sx, sy, sz)}, {"components", json::array({{{"type", "BoxCollider"}}, renderer})}});
    }

    /// One wall from `a` to `b` along its axis, with the openings cut out and lintels above them.
    void Wall(json& list, const Room& r, bool alongX, float fixed, float a, float b, std::vector<Opening> cuts) {
        // The loop below moves along the wall in one direction, so the cuts must be in order. The
        // list is passed by value, so sorting leaves the caller's copy alone.
        std::sort(cuts.begin(), cuts.end(), [&](const Opening& p, const Opening& q) {
            return (alongX ? p.x : p.z) < (alongX ? q.x : q.z);
        });
        auto piece = [&](const std::string& name, float from, float to, float y0, float y1) {
            // Drops empty pieces, so the loop can ask for each one without checks: a door at floor
            // level gets no piece below it, and one that starts at the corner no wall before it.
            if (to - from < kBlend) return;
            if (y1 - y0 < kBlend) return;
            const float mid = (from + to) / 2, len = to - from, y = (y0 + y1) / 2, h = y1 - y0;
            const json wall = Surface(r.walls, r.wallMaterial);
            if (alongX) Solid(list, r.id, name, mid, y, fixed, len, h, kWall, wall);
            else Solid(list, r.id, name, fixed, y, mid, kWall, h, len, wall);
        };
        // "at" is the end of what has been built so far. For a wall from 0 to 4, height 3, and a
        // 1.3 m door at 2: wall from 0 to 1.35, lintel from 1.35 to 2.65 between 2.6 and 3.0, then
        // the last call adds 2.65 to 4.
        float at = a;
        for (const Opening& o : cuts) {
            const float centre = alongX ? o.x : o.z;
            const float from = centre - o.width / 2, to = centre + o.width / 2;
            // Heights are not compared, so two openings one above the other in the same wall also
            // count as overlapping. The rejected one is skipped and "at" stays where it was.
            if (from < at - kBlend) {
                Error(o.line, "this opening overlaps another in room \"" + r.id + "\"");
                continue;
            }
            const float top = r.base + r.height;
            piece("Pared", at, from, r.base, top);
            piece("Antepecho", from, to, r.base, o.y);  // an opening above this room's floor
            piece("Dintel", from, to, o.y + kDoorHeight, top);
            at = to;
        }
        piece("Pared", at, b, r.base, r.base + r.height);
    }

    void RoomObjects(const Room& r, std::vector<int>& used, std::vector<int>& turned, json& list) {
        json group = {{"id", r.id}, {"name", r.name}, {"components", json::array()}};
        if (!r.section.empty()) group["parent"] = r.section;
        if (r.hidden) group["active"] = false;
        // The group goes in ahead of the floor, ceiling and walls that name it as their parent.
        list.push_back(group);
        const float w = r.x1 - r.x0, d = r.z1 - r.z0, cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
        // The slab's centre is half a thickness below the base, which puts its top face exactly at
        // the base; the ceiling mirrors this above the room's height.
        Solid(list, r.id, "Suelo", cx, r.base - kWall / 2, cz, w, kWall, d, Surface(r.floor, r.floorMaterial));
        if (!r.open) Solid(list, r.id, "Techo", cx, r.base + r.height + kWall / 2, cz, w, kWall, d, Surface(r.ceiling, r.ceilingMaterial));
        std::array<std::vector<Opening>, 4> cuts;
        // An opening is tested against each room in turn and may be cut from more than one, so
        // nothing here stops after the first match.
        for (size_t i = 0; i < openings_.size(); ++i) {
            int wall = WallOf(r, openings_[i]);
            if (wall < 0) continue;
            used[i] = 1;
            if (wall >= 2) turned[i] = 1;
            cuts[wall].push_back(openings_[i]);
            // The lower face of the wall that was hit, on the axis across it. Extending the reveal
            // room by room makes it span all the walls that the opening goes through.
            const float from = wall == 0 ? r.z0 : wall == 1 ? r.z1 - kWall : wall == 2 ? r.x0 : r.x1 - kWall;
            openings_[i].revealFrom = std::min(openings_[i].revealFrom, from);
            openings_[i].revealTo = std::max(openings_[i].revealTo, from + kWall);
        }
        // Walls sit inside the room, so neighbours stand back to back instead of overlapping.
        Wall(list, r, true, r.z0 + kWall / 2, r.x0, r.x1, cuts[0]);
        Wall(list, r, true, r.z1 - kWall / 2, r.x0, r.x1, cuts[1]);
        // The side walls start and end one wall thickness in, so that they meet the south and
        // north walls without overlapping them at the corners.
        Wall(list, r, false, r.x0 + kWall / 2, r.z0 + kWall, r.z1 - kWall, cuts[2]);
        Wall(list, r, false, r.x1 - kWall / 2, r.z0 + kWall, r.z1 - kWall, cuts[3]);
    }

    // Builds the final list. Entries that change something inside an instance come after the entry
    // that creates the instance.
    json Scene() const {
        json objects = json::array();
        objects.push_back({{"id", "fade"}, {"prefab", "prefabs/ScreenFade"}});
        objects.push_back({{"id", "lighting"}, {"name", "Ambiente"}, {"components", json::array({settings_})}});
        if (!sounds_.empty())
            objects.push_back({{"id", "sounds"}, {"name", "SonidosEscena"},
                               {"components", json::array({{{"type", "AudioSceneManager"}, {"mixerGroup", "SFX"},
                                                            {"sounds", sounds_}}})}});
        objects.push_back({{"id", "inventory"}, {"name", "InventarioLlaves"},
                           {"components", json::array({{{"type", "LlaveInventario"}}})}});
        // What hangs on the player (the killers' figures on its camera) and the fields set inside
        // its prefab follow the player's entry, whose instance they name.
        auto onPlayer = [](const std::string& id) { return id == "player" || id.rfind("player/", 0) == 0; };
        for (const json& o : objects_)
            if (!onPlayer(o.value("parent", ""))) objects.push_back(o);
        // Each text becomes an entry for the matching object inside the note's prefab, with a path
        // such as "note1/textIngles".
        for (const auto& [id, texts] : noteTexts_)
            for (const auto& [object, text] : texts)
                objects.push_back({{"id", id + "/" + object},
                                   {"components", json::array({{{"type", "Text"}, {"text", text}, {"fontSize", 36}}})}});
        for (const auto& [id, entry] : overrides_)
            if (!onPlayer(id)) objects.push_back(entry);
        objects.push_back(*player_);
        for (const json& o : objects_)
            if (onPlayer(o.value("parent", ""))) objects.push_back(o);
        for (const auto& [id, entry] : overrides_)
            if (onPlayer(id)) objects.push_back(entry);
        return {{"format", "locura-scene/1"}, {"name", level_}, {"objects", objects}};
    }
};
} // namespace

// The entry point. "file" is used only to prefix error messages, and an empty "prefabs" is
// accepted, in which case doors keep the frame from their prefab. Each call has its own Compiler,
// so no ids or rooms carry over from one level to the next.
CompileResult Compile(const std::string& text, const std::string& file, const PrefabReader& prefabs) {
    return Compiler(file, prefabs).Run(text);
}

} // namespace locura::levelc
