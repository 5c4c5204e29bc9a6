// A cinematic of the scene: a prepared sequence that can be played and that says when it has
// stopped. Until the timeline player drives these, the sequence is an animation state machine
// put into its cinematic state by the trigger `playTrigger`, and it stops `duration` seconds
// of game time later. Callers only use Play(), IsPlaying() and the stopped notification, so a
// timeline can take this class's place without them changing.
// Scene data: animator, playTrigger, duration, onStopped.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace locura {
class Animator;
}

class Cinematica final : public locura::Component {
public:
    locura::Ref<locura::Animator> animator;
    std::string playTrigger = "Play";
    float duration = 1;
    /// Scene calls made when the cinematic stops.
    locura::EventList onStopped;

    /// Starts the sequence from its beginning (again, if it is playing).
    void Play();
    bool IsPlaying() const { return playing; }
    /// Calls `listener` with this cinematic each time it stops, while `owner` lives.
    void AddStoppedListener(locura::Component& owner, std::function<void(Cinematica&)> listener);

private:
    locura::Routine StopAfterDuration();
    uint64_t running = 0;
    bool playing = false;
};
