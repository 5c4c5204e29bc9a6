// Scene and prefab files (format "locura-scene/1" and "locura-prefab/1"): reading, checking
// and building their objects through the type registry. A file with any fault builds nothing;
// the error names the file, the object and the field.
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
    /// Reads `path` and builds its objects into `staging` (a scene not yet live). On a fault
    /// nothing stays in `staging` and `error` reads "<file>: object \"<id>\": field \"<name>\": <why>".
    static bool Build(const std::string& path, const std::string& contentDir, World& world, Scene& staging,
                      std::string& error);
    /// The same from text; `label` stands for the file name in errors.
    static bool BuildFromText(const std::string& text, const std::string& label, const std::string& contentDir,
                              World& world, Scene& staging, std::string& error);
    /// Instantiates `content/<prefab>.prefab.json` as live objects under `parent` (or at the root
    /// of the active scene). Returns the root, or nullptr with `error` set.
    static SceneObject* Instantiate(const std::string& prefab, const std::string& contentDir, World& world,
                                    SceneObject* parent, std::string& error);
    /// Every fault of a scene or prefab file, without building anything that stays.
    static std::vector<std::string> Check(const std::string& path, const std::string& contentDir);
};

} // namespace locura
