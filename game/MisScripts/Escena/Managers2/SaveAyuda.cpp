/*
 * Guards the fade to the menu scene with a flag, so repeated presses ask for it once.
 */
#include "game/MisScripts/Escena/Managers2/SaveAyuda.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/UI/ScreenFade.h"

void SaveAyuda::PresionaBackToMenu() {
    if (backToMenuButtonClicked) return;
    // Set before the fade is requested; nothing in this class clears it again.
    backToMenuButtonClicked = true;
    ScreenFade::FadeOutEnEscena("SaveAyuda", kMenu);
    locura::Log::Info("volviendo al menu");
}

LOCURA_REGISTER(SaveAyuda) {
    c.Field("backToMenuButtonClicked", &SaveAyuda::backToMenuButtonClicked);
    c.Op("PresionaBackToMenu", &SaveAyuda::PresionaBackToMenu);
}
