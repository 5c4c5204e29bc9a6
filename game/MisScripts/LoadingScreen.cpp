/*
 * Drives a background scene load behind a picture. OnStart begins the load and may hold back its
 * activation; OnFrame then handles failure, completion, elapsed time and the bar in that order,
 * and finally permits the switch. The shared load pointer doubles as the running flag: once it is
 * empty, OnFrame does nothing.
 */
#include "game/MisScripts/LoadingScreen.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "game/menu/UIMenuManager.h"

using namespace locura;

namespace {
constexpr const char* kFallbackScene = "Menu";
constexpr float kReady = 0.9f;  // the engine's progress of a load that waits only for activation
}

void LoadingScreen::OnStart() {
    Log::Info("LoadingScreen: cargando la escena " + sceneToLoad);
    load = SceneManager::LoadSceneAsync(sceneToLoad, LoadMode::Single);
    // With no minimum time the scene may activate as soon as it is loaded; otherwise OnFrame gives
    // permission later.
    load->SetAllowSceneActivation(minimumSeconds <= 0);
    ShowProgress();
}

void LoadingScreen::OnFrame() {
    if (!load) return;
    if (load->Failed()) return GiveUp();
    if (load->IsDone()) {
        load.reset();  // stop checking once finished
        return;
    }
    // Real time: a time scale left at 0 by the scene before must not keep the picture up.
    shownSeconds += Time::RealDeltaTime();
    ShowProgress();
    if (!saidReady && load->Progress() >= kReady) {
        saidReady = true;
        Log::Info("LoadingScreen: escena " + sceneToLoad + " lista");
    }
    // With a minimum of 2, a frame that brings shownSeconds from 1.9 to 2.1 releases the scene.
    if (shownSeconds >= minimumSeconds) load->SetAllowSceneActivation(true);
}

void LoadingScreen::ShowProgress() {
    if (Slider* bar = loadingBar.Get()) bar->SetValue(UIMenuManager::LoaderBarValue(load ? load->Progress() : 0));
}

void LoadingScreen::GiveUp() {
    // Dropping the load first keeps later frames from entering GiveUp again.
    load.reset();
    Log::Error("LoadingScreen: no se pudo cargar la escena \"" + sceneToLoad + "\"; se vuelve al menú");
    SceneManager::LoadScene(kFallbackScene);
}

LOCURA_REGISTER(LoadingScreen) {
    c.Field("sceneToLoad", &LoadingScreen::sceneToLoad);
    c.Field("loadingBar", &LoadingScreen::loadingBar);
    c.Field("minimumSeconds", &LoadingScreen::minimumSeconds);
}
