#include "game/MisScripts/Pausa.h"

#include "engine/core/AppFocus.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/UI/ScreenFade.h"

#include <charconv>

using namespace locura;

namespace {
std::string EscalaDeTiempo() {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, Time::TimeScale());
    return std::string(buf, res.ptr);
}
} // namespace

void Pausa::OnStart() {
    // The previous scene may have been left paused.
    Time::SetTimeScale(1);
    MostrarPanel(false);
    // A level that loads while the player looks elsewhere waits for them behind the panel.
    if (!AppFocus::Focused()) PauseGame();
}

void Pausa::OnActivated() {
    focusToken = AppFocus::AddChanged([this](bool focused) { FocoCambiado(focused); });
}

void Pausa::OnDeactivated() {
    AppFocus::RemoveChanged(focusToken);
    focusToken = 0;
}

void Pausa::FocoCambiado(bool focused) {
    if (focused || isPaused) return;
    PauseGame();
}

void Pausa::MostrarPanel(bool visible) {
    if (SceneObject* panel = settingsPanel.Get()) panel->SetActive(visible);
}

void Pausa::PauseGame() {
    MostrarPanel(true);
    Time::SetTimeScale(0);
    isPaused = true;
    Log::Info("Juego pausado. Escala de tiempo: " + EscalaDeTiempo());
}

void Pausa::ResumeGame() {
    MostrarPanel(false);
    Time::SetTimeScale(1);
    isPaused = false;
    Log::Info("Juego reanudado. Escala de tiempo: " + EscalaDeTiempo());
}

void Pausa::ReturnToMenu() {
    MostrarPanel(false);
    // Before the fade: its delay runs on game time and would never end at scale 0.
    Time::SetTimeScale(1);
    isPaused = false;
    ScreenFade::FadeOutEnEscena("Pausa", kMenu);
    Log::Info("Volviendo al menú desde la pausa");
}

LOCURA_REGISTER(Pausa) {
    c.Field("settingsPanel", &Pausa::settingsPanel);
    c.Field("isPaused", &Pausa::isPaused);
    c.Op("PauseGame", &Pausa::PauseGame);
    c.Op("ResumeGame", &Pausa::ResumeGame);
    c.Op("ReturnToMenu", &Pausa::ReturnToMenu);
}
