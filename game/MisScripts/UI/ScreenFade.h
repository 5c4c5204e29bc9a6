// The per-scene fade overlay. Fades in when the scene starts; FadeOut(scene) darkens the picture
// and loads the scene 2.3 s later (3 s once a long fade-out was asked for on this overlay).
// Reached through the class-wide Instance; a second overlay in a scene removes itself.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>
#include <string_view>

namespace locura {
class Animator;
}

class ScreenFade : public locura::Component {
public:
    static constexpr float kFadeOutDelay = 2.3f;
    static constexpr float kFadeOutLargoDelay = 3.0f;

    /// The live overlay of the current scene, or nullptr.
    static ScreenFade* Instance() { return instance.Get(); }
    /// FadeOut(sceneName) on the live overlay; without one, an ERROR that starts with `who` and
    /// false (nothing can change the scene).
    static bool FadeOutEnEscena(std::string_view who, std::string sceneName);

    void FadeIn();
    void FadeOut(std::string sceneName);
    void FadeOutLargo(std::string sceneName);
    void FadeOutCompleto(std::string sceneName);
    /// From now on only a fade to `sceneName` may change the scene (the player has died): other
    /// fade-outs are refused with a WARN and loads already pending are dropped.
    void ReservarEscena(std::string sceneName);
    const std::string& EscenaReservada() const { return escenaReservada; }

    void OnCreate() override;
    void OnFrame() override;

    locura::Ref<locura::Animator> animator;
    std::string sceneToLoad;
    bool isFading = false;
    bool isFadingLargo = false;

private:
    /// False (with a WARN) when a reserved scene forbids changing to `sceneName`.
    bool Permitido(const std::string& sceneName) const;
    void SetParameter(const char* name, bool value);
    locura::Routine LoadAfter(float seconds);
    locura::Routine LoadWhenFadeOutEnds();

    std::string escenaReservada;
    static inline locura::Ref<ScreenFade> instance;
};
