#include "game/MisScripts/LoadingScreen.h"

#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"

using namespace locura;

void LoadingScreen::OnStart() {
    load = SceneManager::LoadSceneAsync(sceneToLoad, LoadMode::Single);
    load->SetAllowSceneActivation(true);
}

void LoadingScreen::OnFrame() {
    if (load && load->IsDone()) load.reset();  // stop checking once finished
}

LOCURA_REGISTER(LoadingScreen) { c.Field("sceneToLoad", &LoadingScreen::sceneToLoad); }
