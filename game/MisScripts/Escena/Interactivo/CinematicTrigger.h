// Plays its cinematic once the door it watches is open, then, when the cinematic stops,
// switches its own object off. Without a watched door it never plays (and says so once).
// Scene data: timeline, puertas.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace locura {
class TimelinePlayer;
}
class Puertas;

class CinematicTrigger final : public locura::Component {
public:
    locura::Ref<locura::TimelinePlayer> timeline;
    locura::Ref<Puertas> puertas;
    bool hasPlayed = false;

    void OnTimelineFinished(locura::TimelinePlayer& director);

    void OnStart() override;
    void OnFrame() override;
};
