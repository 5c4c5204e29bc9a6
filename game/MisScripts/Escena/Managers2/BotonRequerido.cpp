/*
 * Looks up the Button on the script's own object and returns null after logging when there is
 * none, so callers must test the result.
 */
#include "game/MisScripts/Escena/Managers2/BotonRequerido.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

locura::Button* BotonRequerido(const locura::Component& script, std::string_view clase) {
    if (locura::Button* boton = script.GetComponent<locura::Button>()) return boton;
    locura::Log::Error(std::string(clase) + ": no se encontró el componente Button en el objeto \"" +
                       script.Object().Name() + "\"");
    return nullptr;
}
