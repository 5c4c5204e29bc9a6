/*
 * Turns a scene name into a live scene in two steps: a staging scene is built from a registered
 * builder or a file, then handed to the world, logged and announced to listeners. The immediate,
 * end-of-frame and background routes all go through BuildStaging and Commit, and differ only in
 * when they call them. A failed build never reaches Commit. The content folder, builders,
 * listeners and counters live in one shared State, so the folder must be set before file scenes
 * can be found.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace locura {
namespace {
constexpr const char* kSceneSuffix = ".scene.json";

struct State {
    std::string contentDir;
    std::map<std::string, SceneManager::BuildFn> builtins;
    std::vector<std::pair<int, SceneManager::LoadedFn>> listeners;
    long singleLoadRequests = 0;
    int nextToken = 1;
};
// Created on first use, so a call made during static initialisation still finds a constructed
// State.
State& S() {
    static State state;
    return state;
}

// Expects a name that has passed IsPlainName, since it is joined to the path unchecked.
std::string ScenePath(const std::string& name) {
    return (std::filesystem::path(S().contentDir) / "scenes" / (name + kSceneSuffix)).string();
}

// The reason (which file, object and field) goes on its own line, so the contract line stays exact.
void LogLoadFailure(const std::string& name, const std::string& error) {
    if (!error.empty()) Log::Error(error);
    Log::Error("Scene load failed: " + name);
}

bool IsPlainName(std::string_view name) {
    // A scene name is a file stem: nothing that could climb out of the scenes folder.
    if (name.empty()) return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name != "." && name != "..";
}
} // namespace

/// Advances background loads once per frame, at its end.
class SceneLoadSystem : public System {
public:
    std::vector<std::shared_ptr<AsyncLoad>> loads;

    void OnEndFrame() override {
        // Walks a copy because Advance can commit a scene, and a listener may then start another
        // background load, which grows `loads` and would invalidate the iterators. A load added
        // that way is first advanced on a later call.
        auto pending = loads;
        for (auto& load : pending) Advance(*load);
        loads.erase(std::remove_if(loads.begin(), loads.end(), [](auto& l) { return l->done; }), loads.end());
    }

private:
    void Advance(AsyncLoad& load) {
        World& world = World::Current();
        // The whole build happens in one call, which then returns, so even a load with activation
        // allowed takes two: progress goes 0 to 0.9, then to 1.
        if (load.stage == 0) {
            std::string error;
            load.staging = SceneManager::BuildStaging(world, load.name, error);
            if (!load.staging) {
                LogLoadFailure(load.name, error);
                load.failed = true;
                load.done = true;
                load.progress = 0;
                return;
            }
            load.stage = 1;
            load.progress = 0.9f;
            return;
        }
        if (!load.allowActivation) return;
        // Marked finished before Commit, so listeners that hold this handle already see it as
        // done.
        load.progress = 1;
        load.done = true;
        SceneManager::Commit(world, std::move(load.staging), load.mode);
    }
};

void SceneManager::SetContentDir(const std::string& dir) { S().contentDir = dir; }
const std::string& SceneManager::ContentDir() { return S().contentDir; }

std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(S().contentDir) / "scenes";
    if (!S().contentDir.empty() && std::filesystem::is_directory(dir, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            std::string file = entry.path().filename().string();
            // Strictly longer than the suffix, so a file called just ".scene.json" gives no empty
            // name. "Menu.scene.json" has 15 characters; dropping 11 leaves "Menu".
            if (file.size() > std::string_view(kSceneSuffix).size() && file.ends_with(kSceneSuffix))
                names.push_back(file.substr(0, file.size() - std::string_view(kSceneSuffix).size()));
        }
    }
    for (const auto& [name, fn] : S().builtins) names.push_back(name);
    std::sort(names.begin(), names.end());
    // unique drops only neighbouring duplicates, hence the sort first. A name that is both
    // built-in and a file is listed once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool SceneManager::IsSceneInGame(std::string_view name) {
    if (!IsPlainName(name)) return false;
    if (S().builtins.count(std::string(name))) return true;
    std::error_code ec;
    return !S().contentDir.empty() && std::filesystem::is_regular_file(ScenePath(std::string(name)), ec);
}

void SceneManager::RegisterBuiltinScene(const std::string& name, BuildFn build) { S().builtins[name] = std::move(build); }
void SceneManager::ClearBuiltinScenes() { S().builtins.clear(); }

std::unique_ptr<Scene> SceneManager::BuildStaging(World& world, const std::string& name, std::string& error) {
    if (!IsSceneInGame(name)) {
        error = "\"" + name + "\" is not one of the game's scenes";
        return nullptr;
    }
    auto staging = world.NewStagingScene(name);
    // A built-in scene wins over a file of the same name.
    auto builtin = S().builtins.find(name);
    bool ok = builtin != S().builtins.end() ? builtin->second(world, *staging, error)
                                            : SceneFile::Build(ScenePath(name), S().contentDir, world, *staging, error);
    if (!ok) return nullptr;
    return staging;
}

void SceneManager::Commit(World& world, std::unique_ptr<Scene> scene, LoadMode mode) {
    // Kept because `scene` is empty after the move; the log line and listeners below rely on the
    // world keeping the scene alive.
    Scene* raw = scene.get();
    world.CommitScene(std::move(scene), mode);
    Log::Info("Scene loaded: " + raw->Name());
    auto listeners = S().listeners;  // a listener may add or remove listeners
    // Running from the copy means a listener removed by an earlier one is still called for this
    // load.
    for (auto& [token, fn] : listeners) fn(*raw, mode);
}

bool SceneManager::LoadSceneNow(const std::string& name, LoadMode mode) {
    World& world = World::Current();
    std::string error;
    auto staging = BuildStaging(world, name, error);
    if (!staging) {
        LogLoadFailure(name, error);
        return false;
    }
    Commit(world, std::move(staging), mode);
    return true;
}

void SceneManager::LoadScene(const std::string& name, LoadMode mode) {
    // Additive requests all run and leave the counter alone, so a later single load doesn't cancel
    // them.
    if (mode == LoadMode::Additive) {
        World::Current().AtEndOfFrame([name, mode] { LoadSceneNow(name, mode); });
        return;
    }
    // Several single loads asked for in one frame: the last one wins, and the others are never
    // built, so no object of theirs goes live only to be thrown away.
    const long request = ++S().singleLoadRequests;
    // If A takes request 1 and B request 2, the counter is 2 when both callbacks run, so A is
    // skipped and B loads. A isn't tried instead if B fails.
    World::Current().AtEndOfFrame([name, mode, request] {
        if (request == S().singleLoadRequests) LoadSceneNow(name, mode);
    });
}

// The name isn't checked here; an unknown one shows up as Failed() once the load is first
// advanced.
std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name, LoadMode mode) {
    auto load = std::make_shared<AsyncLoad>();
    load->name = name;
    load->mode = mode;
    World::Current().GetOrAddSystem<SceneLoadSystem>().loads.push_back(load);
    return load;
}

Scene& SceneManager::ActiveScene() { return World::Current().ActiveScene(); }
std::string SceneManager::ActiveSceneName() { return World::Current().ActiveScene().Name(); }

// Tokens start at 1 and aren't reused after removal, so an old token can't remove a newer
// listener.
int SceneManager::AddSceneLoaded(LoadedFn fn) {
    int token = S().nextToken++;
    S().listeners.emplace_back(token, std::move(fn));
    return token;
}

void SceneManager::RemoveSceneLoaded(int token) {
    auto& l = S().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [token](auto& p) { return p.first == token; }), l.end());
}

} // namespace locura
