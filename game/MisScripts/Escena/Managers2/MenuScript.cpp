/*
 * Decides at start whether the continue button's object is active, from what the save file holds,
 * and opens a web page on request.
 */
#include "game/MisScripts/Escena/Managers2/MenuScript.h"

#include "engine/app/OpenUrl.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

void MenuScript::OnStart() {
    locura::SceneObject* boton = botonContinuar.Get();
    if (!boton) {
        locura::Log::Warn("MenuScript en \"" + Object().Name() + "\": falta botonContinuar; continuar no se muestra ni se oculta");
        return;
    }
    // SetActive gets the answer either way, so an object left active in the scene is hidden when
    // no scene name is saved.
    boton->SetActive(MiGameManager::ExisteAlgunaEscenaGuardada());
}

void MenuScript::OpenURL() { locura::app::OpenURL(makerURL); }

LOCURA_REGISTER(MenuScript) {
    c.Field("botonContinuar", &MenuScript::botonContinuar);
    c.Field("makerURL", &MenuScript::makerURL);
    c.Op("OpenURL", &MenuScript::OpenURL);
}
