/*
 * OnFrame adds up the time and calls ChangeScene when the countdown is over; ChangeScene can also
 * be called directly. It checks the scene name, then starts a routine that waits and hands the
 * name to the fade. changeSceneExecuted blocks further requests.
 */
#include "game/MisScripts/SceneChangeTimer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/UI/ScreenFade.h"

using namespace locura;

void SceneChangeTimer::OnStart() {
    if (useTimer) timerStarted = true;
}

void SceneChangeTimer::OnFrame() {
    if (!timerStarted) return;
    if (useTimer && timer < timeToChange) {
        timer += Time::DeltaTime();
        // The frame that completes the countdown still returns here, so ChangeScene is called on
        // the following one.
        return;
    }
    if (timer >= timeToChange) ChangeScene();
}

void SceneChangeTimer::StartTimer() { timerStarted = true; }

void SceneChangeTimer::ChangeScene() {
    if (sceneName.empty() || !SceneManager::IsSceneInGame(sceneName)) {
        Log::Warn("SceneChangeTimer: el nombre de la escena no es válido o no está en las escenas del juego: " +
                  sceneName);
        return;
    }
    // Once the change has begun every later request ends at once; skip making its routine.
    if (changeSceneExecuted) return;
    StartRoutine(ChangeAfterDelay());
}

Routine SceneChangeTimer::ChangeAfterDelay() {
    // Set before the wait, because OnFrame keeps calling ChangeScene while the delay runs.
    changeSceneExecuted = true;
    // With the defaults the fade begins about 6.5 seconds after the start: 5 of countdown and 1.5
    // here.
    co_await Wait{kDelayBeforeFade};
    ScreenFade* fade = ScreenFade::Instance();
    if (!fade) {
        Log::Error("SceneChangeTimer: no hay ScreenFade en la escena para cambiar a " + sceneName);
        co_return;
    }
    if (waitForFadeEnd) fade->FadeOutCompleto(sceneName);
    else fade->FadeOut(sceneName);
}

LOCURA_REGISTER(SceneChangeTimer) {
    c.Field("timeToChange", &SceneChangeTimer::timeToChange);
    c.Field("sceneName", &SceneChangeTimer::sceneName);
    c.Field("timer", &SceneChangeTimer::timer);
    c.Field("timerStarted", &SceneChangeTimer::timerStarted);
    // Loaded as true, it blocks the change from the outset.
    c.Field("changeSceneExecuted", &SceneChangeTimer::changeSceneExecuted);
    c.Field("useTimer", &SceneChangeTimer::useTimer);
    c.Field("waitForFadeEnd", &SceneChangeTimer::waitForFadeEnd);
    c.Op("StartTimer", &SceneChangeTimer::StartTimer);
    c.Op("ChangeScene", &SceneChangeTimer::ChangeScene);
}
