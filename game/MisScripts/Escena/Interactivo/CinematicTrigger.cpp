/*
 * Polls the door each frame until it is open, starts the cinematic once and then waits for its
 * stopped event. The listener is added in OnStart, ahead of the Play call in OnFrame.
 */
#include "game/MisScripts/Escena/Interactivo/CinematicTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/media/TimelinePlayer.h"
#include "game/MisScripts/Escena/Interactivo/Puertas.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void CinematicTrigger::OnStart() {
    TimelinePlayer* cinematic = timeline.Get();
    // Both references are checked before the early return, so a missing door is reported as well.
    ComprobarReferencias(*this, {{"timeline", cinematic != nullptr}, {"puertas", puertas.Get() != nullptr}});
    if (!cinematic) return;
    // Captures the reference, not the raw pointer, and resolves it again when the event fires,
    // since the player may be gone by then.
    cinematic->stopped.AddListener(*this, [this, director = timeline] {
        if (TimelinePlayer* stoppedCinematic = director.Get()) OnTimelineFinished(*stoppedCinematic);
    });
}

void CinematicTrigger::OnFrame() {
    Puertas* door = puertas.Get();
    TimelinePlayer* cinematic = timeline.Get();
    // hasPlayed keeps a door that stays open from starting the cinematic again.
    if (!door || !cinematic || hasPlayed || !door->IsDoorOpen()) return;
    cinematic->Play();
    hasPlayed = true;
}

void CinematicTrigger::OnTimelineFinished(TimelinePlayer& director) {
    // Reacts only to the cinematic now assigned, in case the field was changed after the listener
    // was added.
    if (&director == timeline.Get()) Object().Deactivate();
}

LOCURA_REGISTER(CinematicTrigger) {
    c.Field("timeline", &CinematicTrigger::timeline);
    c.Field("puertas", &CinematicTrigger::puertas);
    c.Field("hasPlayed", &CinematicTrigger::hasPlayed);
}
