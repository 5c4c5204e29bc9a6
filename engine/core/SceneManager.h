// Scene management: the game's scene list (the files in content/scenes/), loading by name as
// a single scene or beside the others, background loads with held-back activation, the active
// scene, and a notification after each load.
#pragma once
#include "engine/core/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace locura {

/// A background load. Progress runs to 0.9 and stays there until activation is allowed;
/// the scene is then switched in at the end of a frame and the load is done.
class AsyncLoad {
public:
    float Progress() const { return progress; }
    bool IsDone() const { return done; }
    bool Failed() const { return failed; }
    bool AllowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool allow) { allowActivation = allow; }
    const std::string& SceneName() const { return name; }

private:
    friend class SceneManager;
    friend class SceneLoadSystem;
    std::string name;
    LoadMode mode = LoadMode::Single;
    float progress = 0;
    bool done = false;
    bool failed = false;
    bool allowActivation = true;
    int stage = 0;
    std::unique_ptr<Scene> staging;
};

class SceneManager {
public:
    using BuildFn = std::function<bool(World& world, Scene& staging, std::string& error)>;
    using LoadedFn = std::function<void(Scene& scene, LoadMode mode)>;

    /// The content folder (holds scenes/, prefabs/, anim/ ...).
    static void SetContentDir(const std::string& dir);
    static const std::string& ContentDir();
    /// Names of the game's scenes: every content/scenes/<Name>.scene.json plus built-in scenes.
    static std::vector<std::string> SceneNames();
    static bool IsSceneInGame(std::string_view name);
    /// A scene built by code instead of a file (tests); counts as one of the game's scenes.
    static void RegisterBuiltinScene(const std::string& name, BuildFn build);
    static void ClearBuiltinScenes();

    /// Requests a load at the end of this frame. On success logs "Scene loaded: <name>" and
    /// notifies; on failure logs "Scene load failed: <name>" and the current scene stays.
    static void LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
    /// Loads now (from outside the frame: start-up and tests). Returns success.
    static bool LoadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single);
    static std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name, LoadMode mode = LoadMode::Single);

    static Scene& ActiveScene();
    static std::string ActiveSceneName();

    /// Called after each load, once the new scene's objects have their creation callbacks.
    static int AddSceneLoaded(LoadedFn fn);
    static void RemoveSceneLoaded(int token);

    /// Builds `name` into a new staging scene (no callbacks yet); nullptr with `error` on failure.
    static std::unique_ptr<Scene> BuildStaging(World& world, const std::string& name, std::string& error);
    /// Commits a built scene, logs and notifies.
    static void Commit(World& world, std::unique_ptr<Scene> scene, LoadMode mode);
};

} // namespace locura
