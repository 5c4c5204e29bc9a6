/*
 * Lets one music object live through scene loads and ends it at the first load outside a short
 * list. OnCreate settles which manager holds the shared reference, OnStart subscribes that one to
 * later loads, and the handler destroys the object, which leads to OnDestroy giving the hook back.
 */
#include "game/MisScripts/AudiosGenerales/BackgroundMusicManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace locura;

void BackgroundMusicManager::OnCreate() {
    // The early return keeps a newcomer from replacing the holder or surviving loads.
    if (instance && instance.Get() != this) {
        Object().GetWorld().DestroyNow(&Object());
        return;
    }
    instance = this;
    Object().SurviveLoads();
}

void BackgroundMusicManager::OnStart() {
    // The load of the scene this manager came with is over: only later loads are seen.
    loadHook = SceneManager::AddSceneLoaded([this](Scene& scene, LoadMode) { OnSceneLoaded(scene.Name()); });
    listening = true;
}

void BackgroundMusicManager::OnSceneLoaded(const std::string& sceneName) {
    BackgroundMusicManager* live = instance.Get();
    if (!live) return;
    if (sceneName == "Idioma" || sceneName == "Brillo" || sceneName == "Advertencia") return;
    live->Object().GetWorld().DestroyNow(&live->Object());
}

void BackgroundMusicManager::OnDestroy() {
    // A manager removed in OnCreate may never have subscribed, so its loadHook is still the
    // initial 0 and must not be handed back.
    if (!listening) return;
    SceneManager::RemoveSceneLoaded(loadHook);
    listening = false;
}

LOCURA_REGISTER(BackgroundMusicManager) {}
