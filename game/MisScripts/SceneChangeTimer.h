// Changes to `sceneName` after a countdown of `timeToChange` seconds, through the scene's
// fade overlay, at most once. Scene data: sceneName, timeToChange, useTimer, waitForFadeEnd.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>

class SceneChangeTimer : public locura::Component {
public:
    static constexpr float kDelayBeforeFade = 1.5f;

    void StartTimer();
    void ChangeScene();

    void OnStart() override;
    void OnFrame() override;

    float timeToChange = 5;
    std::string sceneName;
    float timer = 0;
    bool timerStarted = false;
    bool changeSceneExecuted = false;
    bool useTimer = true;
    bool waitForFadeEnd = false;

private:
    locura::Routine ChangeAfterDelay();
};
