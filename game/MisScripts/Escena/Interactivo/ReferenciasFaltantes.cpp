/*
 * Gathers the names whose flag is false into one comma-separated list and logs it as a single
 * warning, so a component with several gaps takes one log line.
 */
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

bool ComprobarReferencias(const locura::Component& who,
                          std::initializer_list<std::pair<const char*, bool>> fields) {
    std::string missing;
    for (const auto& [name, present] : fields) {
        if (present) continue;
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    if (missing.empty()) return true;
    locura::Log::Warn(who.TypeName() + " en " + who.Object().Name() + ": faltan referencias: " + missing);
    return false;
}
