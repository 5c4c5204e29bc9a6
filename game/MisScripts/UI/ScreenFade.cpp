/*
 * Changes scenes behind an animated overlay. A fade-out request is checked against the reserved
 * scene, stores its target, raises an animator parameter and starts a routine that does the load.
 * Two of the requests load after a fixed delay, while the complete one polls the animator until
 * its state has played out. Pending routines share the one sceneToLoad, so the latest accepted
 * request decides what they load.
 */
#include "game/MisScripts/UI/ScreenFade.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace locura;

void ScreenFade::OnCreate() {
    // The first live overlay keeps the instance. A duplicate destroys its own object at once, so
    // it must return without touching its members again.
    if (instance && instance.Get() != this) {
        Object().GetWorld().DestroyNow(&Object());
        return;
    }
    instance = this;
    animator = Object().GetComponentInChildren<Animator>(true);
    SetParameter("FadeIn", true);
}

void ScreenFade::OnFrame() {
    if (!isFading || !animator) return;
    if (animator->GetCurrentStateInfo(0).name != "FadeIn") return;
    isFading = false;
    SetParameter("FadeIn", false);
}

void ScreenFade::SetParameter(const char* name, bool value) {
    if (Animator* a = animator.Get()) a->SetBool(name, value);
}

void ScreenFade::FadeIn() {
    SetParameter("FadeIn", true);
    isFading = true;
}

void ScreenFade::FadeOut(std::string sceneName) {
    if (!Permitido(sceneName)) return;
    sceneToLoad = std::move(sceneName);
    SetParameter("FadeOut", true);
    isFading = true;
    Log::Info("Cambiando a la escena: " + sceneToLoad);
    // isFadingLargo is not cleared in this class, so after a long fade-out this call waits 3 s
    // instead of 2.3 s.
    StartRoutine(LoadAfter(isFadingLargo ? kFadeOutLargoDelay : kFadeOutDelay));
}

void ScreenFade::FadeOutLargo(std::string sceneName) {
    if (!Permitido(sceneName)) return;
    sceneToLoad = std::move(sceneName);
    SetParameter("FadeOutLargo", true);
    isFadingLargo = true;
    Log::Info("Cambiando a la escena: " + sceneToLoad);
    StartRoutine(LoadAfter(kFadeOutLargoDelay));
}

void ScreenFade::FadeOutCompleto(std::string sceneName) {
    if (!Permitido(sceneName)) return;
    sceneToLoad = std::move(sceneName);
    SetParameter("FadeOut", true);
    isFading = true;
    Log::Info("Fundido completo hacia la escena: " + sceneToLoad);
    StartRoutine(LoadWhenFadeOutEnds());
}

bool ScreenFade::FadeOutEnEscena(std::string_view who, std::string sceneName) {
    ScreenFade* fade = Instance();
    if (!fade) {
        Log::Error(std::string(who) + ": no hay ScreenFade en la escena para cambiar a " + sceneName);
        return false;
    }
    fade->FadeOut(std::move(sceneName));
    return true;
}

// Reserve first and fade afterwards: stopping the routines also drops a pending load of the
// reserved scene itself.
void ScreenFade::ReservarEscena(std::string sceneName) {
    escenaReservada = std::move(sceneName);
    // A fade asked for just before the death would otherwise load its scene first.
    StopAllRoutines();
}

bool ScreenFade::Permitido(const std::string& sceneName) const {
    if (escenaReservada.empty() || sceneName == escenaReservada) return true;
    Log::Warn("ScreenFade: solo se puede cambiar a la escena " + escenaReservada + "; se ignora el cambio a " + sceneName);
    return false;
}

Routine ScreenFade::LoadAfter(float seconds) {
    // With A requested at 0 s and B at 1 s, the first wait ends at 2.3 s and already loads B.
    co_await Wait{seconds};
    // The target is read now: a later request on this overlay retargets this load.
    SceneManager::LoadScene(sceneToLoad);
}

Routine ScreenFade::LoadWhenFadeOutEnds() {
    // Without an animator there is no state to wait for, so the change goes ahead without a fade.
    if (!animator) {
        Log::Warn("ScreenFade: sin máquina de animación, se carga ya la escena: " + sceneToLoad);
        SceneManager::LoadScene(sceneToLoad);
        co_return;
    }
    for (;;) {
        Animator* a = animator.Get();
        // An animator destroyed during the wait ends the loop, and the scene still loads.
        if (!a) break;
        auto state = a->GetCurrentStateInfo(0);
        // The name is checked as well as the time because another state may already have played
        // past 1.0 before the animator enters FadeOut.
        if (state.name == "FadeOut" && state.normalizedTime >= 1.0f) break;
        co_await NextFrame{};
    }
    isFading = false;
    SetParameter("FadeOut", false);
    Log::Info("Fundido completo terminado, cargando la escena: " + sceneToLoad);
    SceneManager::LoadScene(sceneToLoad);
}

LOCURA_REGISTER(ScreenFade) {
    c.Field("animator", &ScreenFade::animator);
    c.Field("sceneToLoad", &ScreenFade::sceneToLoad);
    c.Field("isFading", &ScreenFade::isFading);
    c.Field("isFadingLargo", &ScreenFade::isFadingLargo);
    c.Op("FadeIn", &ScreenFade::FadeIn);
    c.Op("FadeOut", &ScreenFade::FadeOut);
    c.Op("FadeOutLargo", &ScreenFade::FadeOutLargo);
    c.Op("FadeOutCompleto", &ScreenFade::FadeOutCompleto);
    c.Op("ReservarEscena", &ScreenFade::ReservarEscena);
}
