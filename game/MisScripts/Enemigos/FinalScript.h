// The ending: each time the player enters its volume the blocking object shows at once, the
// two stick figures stand at their markers and wave ("Saluda") 1.3 s later, the woman at
// `stickWomanAnimationSpeed`, and 7.5 s after the entry the screen fades to "FINAL". Both
// waits are real time, so a paused game does not hold the ending back.
// Scene data: stickMan, stickWoman, posicionDeseadaStickMan, posicionDeseadaStickWoman,
// objetoBloquea, stickWomanAnimationSpeed.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace locura {
class SceneObject;
}

class FinalScript final : public locura::Component {
public:
    static constexpr float kSceneChangeDelay = 7.5f;
    static constexpr float kGreetingDelay = 1.3f;
    static constexpr const char* kFinalScene = "FINAL";

    locura::Ref<locura::SceneObject> stickMan;
    locura::Ref<locura::SceneObject> stickWoman;
    locura::Ref<locura::SceneObject> posicionDeseadaStickMan;
    locura::Ref<locura::SceneObject> posicionDeseadaStickWoman;
    locura::Ref<locura::SceneObject> objetoBloquea;
    float stickWomanAnimationSpeed = 0.5f;

    void OnVolumeEnter(locura::Collider& other) override;

private:
    locura::Routine ChangeScene();
    locura::Routine Greet();
};
