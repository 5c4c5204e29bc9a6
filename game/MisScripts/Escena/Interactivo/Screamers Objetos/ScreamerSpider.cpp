/*
 * Runs the scare as two timed routines started together by the activation: one switches the pose
 * and begins the run, the other hides the object. Their waits alone decide which acts first.
 * isMoving links the routines to the frame loop: OnFrame moves nothing until StartRun has set it.
 */
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/ScreamerSpider.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void ScreamerSpider::OnStart() {
    // An activation that came before this first frame (an object inactive in scene data) wins.
    if (!activated) Object().Deactivate();
}

void ScreamerSpider::ActivateObject() { ScreamerArana(); }

void ScreamerSpider::ScreamerArana() {
    // Set before Activate(), so an OnStart that runs only after this activation finds it true and
    // leaves the spider visible.
    activated = true;
    Object().Activate();
    audio = GetComponent<AudioSource>();
    animator = GetComponent<Animator>();
    SetAnimation("Idle");
    StartRoutine(ChangeStateAfter(idleDuration, "Run"));
    // Both waits count from the same moment: with idleDuration 3 and timerScream 5 the spider runs
    // for 2 seconds.
    StartRoutine(HideAfterScare());
}

void ScreamerSpider::SetAnimation(const std::string& animationName) {
    Animator* machine = animator.Get();
    if (!machine) return;
    machine->SetBool("IsWalking", false);
    machine->SetBool("IsRunning", false);
    machine->SetBool(animationName, true);
}

void ScreamerSpider::ChangeState(float duration, std::string nextState) {
    StartRoutine(ChangeStateAfter(duration, std::move(nextState)));
}

Routine ScreamerSpider::ChangeStateAfter(float duration, std::string nextState) {
    co_await Wait{duration};
    SetAnimation(nextState);
    // Must follow SetAnimation, which has just cleared "IsRunning"; StartRun sets it again beside
    // the "Run" flag.
    if (nextState == "Run") StartRun();
}

void ScreamerSpider::StartRun() {
    if (Animator* machine = animator.Get()) machine->SetBool("IsRunning", true);
    AudioSource* source = audio.Get();
    // The check guards only the sound; isMoving is set either way.
    if (ComprobarReferencias(*this, {{"audio", source != nullptr}, {"correAudio", correAudio != nullptr}}))
        source->PlayOneShot(correAudio);
    isMoving = true;
}

Routine ScreamerSpider::HideAfterScare() {
    co_await Wait{timerScream};
    Object().Deactivate();
}

void ScreamerSpider::OnFrame() {
    if (!isMoving) return;
    Transform& body = GetTransform();
    // Scaling by frame time keeps the speed independent of the frame rate: 6 per second over a
    // 0.02 s frame moves 0.12.
    body.Translate(body.Forward() * (runSpeed * Time::DeltaTime()));
}

LOCURA_REGISTER(ScreamerSpider) {
    c.Base<Items>();
    c.Field("idleDuration", &ScreamerSpider::idleDuration);
    c.Field("runSpeed", &ScreamerSpider::runSpeed);
    c.Field("timerScream", &ScreamerSpider::timerScream);
    c.Field("correAudio", &ScreamerSpider::correAudio);
    c.Field("animator", &ScreamerSpider::animator);
    c.Field("audio", &ScreamerSpider::audio);
    c.Field("isMoving", &ScreamerSpider::isMoving);
    c.Op("ScreamerArana", &ScreamerSpider::ScreamerArana);
    c.Op("SetAnimation", &ScreamerSpider::SetAnimation);
}
