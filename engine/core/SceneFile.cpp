#include "engine/core/SceneFile.h"

namespace locura {
// Placeholder until the scene-file reader lands: every file fails loudly.
bool SceneFile::Build(const std::string& path, const std::string&, World&, Scene&, std::string& error) {
    error = path + ": scene files are not readable yet";
    return false;
}
bool SceneFile::BuildFromText(const std::string&, const std::string& label, const std::string&, World&, Scene&,
                              std::string& error) {
    error = label + ": scene files are not readable yet";
    return false;
}
SceneObject* SceneFile::Instantiate(const std::string& prefab, const std::string&, World&, SceneObject*,
                                    std::string& error) {
    error = prefab + ": prefabs are not readable yet";
    return nullptr;
}
std::vector<std::string> SceneFile::Check(const std::string& path, const std::string&) {
    return {path + ": scene files are not readable yet"};
}
} // namespace locura
