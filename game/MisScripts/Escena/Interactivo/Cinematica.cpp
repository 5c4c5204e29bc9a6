/*
 * Fires a trigger on the animator, then lets a timed routine clear the playing flag and notify the
 * listeners.
 */
#include "game/MisScripts/Escena/Interactivo/Cinematica.h"

#include "engine/anim/Animator.h"
#include "engine/core/TypeRegistry.h"

using namespace locura;

void Cinematica::Play() {
    // Left running, the earlier wait would end the replay too soon: with duration 5, played at 0
    // and again at 3, the stop comes once at 8, not at 5.
    if (running) StopRoutine(running);
    if (Animator* machine = animator.Get()) machine->SetTrigger(playTrigger);
    playing = true;
    running = StartRoutine(StopAfterDuration());
}

void Cinematica::AddStoppedListener(Component& owner, std::function<void(Cinematica&)> listener) {
    onStopped.AddListener(owner, [this, listener = std::move(listener)] { listener(*this); });
}

Routine Cinematica::StopAfterDuration() {
    co_await Wait{duration};
    // The state is reset before the listeners run, so one of them can call Play() again without
    // stopping the routine it is called from.
    playing = false;
    running = 0;
    onStopped.Invoke();
}

LOCURA_REGISTER(Cinematica) {
    c.Field("animator", &Cinematica::animator);
    c.Field("playTrigger", &Cinematica::playTrigger);
    c.Field("duration", &Cinematica::duration);
    c.Field("onStopped", &Cinematica::onStopped);
    c.Op("Play", &Cinematica::Play);
    c.Property("isPlaying", &Cinematica::IsPlaying, nullptr);
}
