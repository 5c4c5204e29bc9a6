// Scene and prefab files ("locura-scene/1", "locura-prefab/1"): reading, checking and building
// their objects through the type registry. Object keys: id, name, tag, layer, active, parent,
// position, rotation, scale, prefab, components; component keys: type, enabled, registered fields.
// A file with any fault builds nothing; each fault reads
//   <file>: object "<id>": field "<Type>.<field>": <why>
// with <file> relative to the content folder, objects without an id named by their place
// ("object #3", counting from 0), and faults inside a prefab instance named against the prefab
// file, followed by where the instance sits: (in instance "fade" of scenes/A.scene.json).
//
// Ids are local to their file. Objects inside a prefab instance are reached from the file that
// places it as "<instance id>/<id in the prefab>" (nested: "a/b/c"), which is also their FileId;
// an entry with such an id, after the instance, puts its keys and components over that object.
// Objects of a prefab other than the first (its root) hang below the root unless they name a
// parent. Fields are set once every object exists, in the file's order, a prefab's own values
// before those the placing file gives. Prefab files are parsed once and kept while their text
// stays the same.
#pragma once
#include "engine/core/Codec.h"

#include <string>
#include <vector>

namespace locura {

class World;
class Scene;
class SceneObject;

class SceneFile {
public:
    /// Reads the scene file `path` and builds its objects into `staging`, a scene made by
    /// World::NewStagingScene for it (nothing goes live). On a fault `staging` is left empty and
    /// `error` holds the first fault.
    static bool Build(const std::string& path, const std::string& contentDir, World& world, Scene& staging,
                      std::string& error);
    /// The same from text; `label` stands for the file name in errors (and its stem must match
    /// the scene's "name" when it ends in ".scene.json").
    static bool BuildFromText(const std::string& text, const std::string& label, const std::string& contentDir,
                              World& world, Scene& staging, std::string& error);
    /// Instantiates `<contentDir>/<prefab>.prefab.json` (prefab like "prefabs/ScreenFade") as live
    /// objects below `parent` (keeping the prefab's local placement), or at the root of the active
    /// scene. OnCreate and OnActivated run before it returns. Returns the root, or nullptr with
    /// `error` set (nothing of it stays).
    static SceneObject* Instantiate(const std::string& prefab, const std::string& contentDir, World& world,
                                    SceneObject* parent, std::string& error);
    /// Every fault of a scene or prefab file (told apart by ".prefab.json"), keeping on after the
    /// first where it can. Builds into a scratch scene that is cleared again.
    static std::vector<std::string> Check(const std::string& path, const std::string& contentDir);
    /// The same from text.
    static std::vector<std::string> CheckText(std::string text, const std::string& label,
                                              const std::string& contentDir);
    /// How errors name `path`: relative to `contentDir` when inside it, with "/" separators.
    static std::string Label(const std::string& path, const std::string& contentDir);
};

} // namespace locura
