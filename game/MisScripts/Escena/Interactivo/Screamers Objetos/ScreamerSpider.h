// The spider that drops in: hidden from its first frame; activated, it shows up idle, after
// `idleDuration` runs straight ahead along its own forward axis with its running sound, and
// `timerScream` seconds after the start it is hidden again (which cancels a run still
// pending). Activation works whether the object starts active or inactive in scene data.
// Scene data: idleDuration, runSpeed, timerScream, correAudio.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/MisScripts/Player/Items.h"

#include <string>

namespace locura {
class Animator;
class AudioSource;
}

class ScreamerSpider final : public Items {
public:
    float idleDuration = 3;
    float runSpeed = 6;
    float timerScream = 0;
    locura::AudioClipPtr correAudio;
    locura::Ref<locura::Animator> animator;
    locura::Ref<locura::AudioSource> audio;
    bool isMoving = false;

    void ActivateObject() override;
    void ScreamerArana();
    /// Clears "IsWalking" and "IsRunning" and sets the flag named `animationName`.
    void SetAnimation(const std::string& animationName);
    /// After `duration` seconds, SetAnimation(nextState); "Run" also starts the run.
    void ChangeState(float duration, std::string nextState);

    void OnStart() override;
    void OnFrame() override;

private:
    locura::Routine ChangeStateAfter(float duration, std::string nextState);
    locura::Routine HideAfterScare();
    void StartRun();
    bool activated = false;
};
