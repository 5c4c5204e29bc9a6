// The in-game pause: PauseGame shows the pause panel and stops game time; ResumeGame hides it
// and lets time run; ReturnToMenu lets time run, then fades to "Menu". The first frame of every
// scene with a pause sets the time scale to 1. Going to the background or losing focus pauses
// (a phone's game must not run on behind a call), so the panel is there on return.
// Scene data: settingsPanel.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Pausa final : public locura::Component {
public:
    static constexpr const char* kMenu = "Menu";

    locura::Ref<locura::SceneObject> settingsPanel;
    bool isPaused = false;

    void PauseGame();
    void ResumeGame();
    void ReturnToMenu();

    void OnStart() override;
    void OnActivated() override;
    void OnDeactivated() override;

private:
    void MostrarPanel(bool visible);
    void FocoCambiado(bool focused);

    int focusToken = 0;
};
