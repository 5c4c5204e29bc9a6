/*
 * One entry starts two routines that wait independently, one for the scene change and one for the
 * greeting, and shows the blocking object in the same call. With the two delays the figures have
 * 7.5 - 1.3 = 6.2 seconds between the start of their wave and the fade.
 */
#include "game/MisScripts/Enemigos/FinalScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/MisScripts/UI/ScreenFade.h"

using namespace locura;

namespace {
Animator* FigureAnimator(SceneObject& figure) { return figure.GetComponentInChildren<Animator>(true); }
}

void FinalScript::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    StartRoutine(ChangeScene());
    StartRoutine(Greet());
    if (SceneObject* block = objetoBloquea.Get()) block->Activate();
}

Routine FinalScript::ChangeScene() {
    co_await WaitReal{kSceneChangeDelay};
    // The fade is looked up after the wait. Without one the error is logged and the scene stays as
    // it is.
    ScreenFade* fade = ScreenFade::Instance();
    if (!fade) {
        Log::Error(std::string("FinalScript: no hay ScreenFade en la escena para cambiar a ") + kFinalScene);
        co_return;
    }
    fade->FadeOut(kFinalScene);
}

// Resolves its references after the wait, so it works with what exists at that moment.
Routine FinalScript::Greet() {
    co_await WaitReal{kGreetingDelay};
    SceneObject* manMarker = posicionDeseadaStickMan.Get();
    SceneObject* womanMarker = posicionDeseadaStickWoman.Get();
    // Both markers are required before either figure moves, while a missing figure does not hold
    // back the other.
    if (!manMarker || !womanMarker) co_return;
    SceneObject* man = stickMan.Get();
    SceneObject* woman = stickWoman.Get();
    if (man) {
        man->GetTransform().SetPosition(manMarker->GetTransform().Position());
        if (Animator* a = FigureAnimator(*man)) a->SetBool("Saluda", true);
    }
    if (woman) {
        woman->GetTransform().SetPosition(womanMarker->GetTransform().Position());
        // The animator may sit below the figure's root. A figure without one still moves to its
        // marker.
        if (Animator* a = FigureAnimator(*woman)) {
            a->SetBool("Saluda", true);
            // Set on her animator alone; the man's keeps the speed it has.
            a->speed = stickWomanAnimationSpeed;
        }
    }
}

LOCURA_REGISTER(FinalScript) {
    c.Field("stickMan", &FinalScript::stickMan);
    c.Field("stickWoman", &FinalScript::stickWoman);
    c.Field("posicionDeseadaStickMan", &FinalScript::posicionDeseadaStickMan);
    c.Field("posicionDeseadaStickWoman", &FinalScript::posicionDeseadaStickWoman);
    c.Field("objetoBloquea", &FinalScript::objetoBloquea);
    c.Field("stickWomanAnimationSpeed", &FinalScript::stickWomanAnimationSpeed);
}
