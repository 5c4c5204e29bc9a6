// A hook attached to one state of an Animator (Animator::AddStateHook): told when the state is
// entered, every frame while it plays (with its normalized time), and when it is left. Hooks
// run at step 6 of the frame, on the game thread, in the order they were attached.
#pragma once
#include <string>

namespace locura {

class Animator;

/// What a layer is playing.
struct AnimatorStateInfo {
    std::string name;          // "" when nothing plays (no controller, no such layer)
    float normalizedTime = 0;  // time in the state / clip length; 1 = one full pass, grows past it
    float length = 0;          // seconds of one pass at speed 1
    bool loop = false;
};

class StateHook {
public:
    virtual ~StateHook() = default;
    /// The state was entered (its time is 0).
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    /// Once per frame while the state plays, after its time advanced (not in the frame it was entered).
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    /// The state was left by a transition; `state` is its last time.
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

} // namespace locura
