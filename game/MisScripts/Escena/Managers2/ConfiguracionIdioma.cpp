/*
 * Reads the saved language through MiGameManager and passes it to ActivarDesactivarObjetos, which
 * shows the matching set. That last step is also registered as an op and can be run with a
 * language that was not saved.
 */
#include "game/MisScripts/Escena/Managers2/ConfiguracionIdioma.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

void ConfiguracionIdioma::ConfigurarIdioma() { ActivarDesactivarObjetos(ObtenerIdiomaGuardado()); }

MiGameManager::Idioma ConfiguracionIdioma::ObtenerIdiomaGuardado() {
    MiGameManager::Idioma idioma = MiGameManager::ObtenerIdiomaGuardado();
    locura::Log::Info("El idioma que este script debe leer es " + MiGameManager::NombreIdioma(idioma));
    return idioma;
}

void ConfiguracionIdioma::ActivarDesactivarObjetos(MiGameManager::Idioma idioma) {
    // The lists are matched to the languages by position, so their order must stay. Mostrar
    // returns true for a language it handles; a number from the save file that matches none falls
    // through to the error, because Deserializar does not check for that.
    if (ObjetosPorIdioma{objetosIngles, objetosEspanol, objetosRuso, objetosPortugues}.Mostrar(idioma)) return;
    locura::Log::Error("Idioma guardado no reconocido: " + std::to_string(static_cast<int>(idioma)));
}

LOCURA_REGISTER(ConfiguracionIdioma) {
    c.Field("objetosIngles", &ConfiguracionIdioma::objetosIngles);
    c.Field("objetosEspanol", &ConfiguracionIdioma::objetosEspanol);
    c.Field("objetosRuso", &ConfiguracionIdioma::objetosRuso);
    c.Field("objetosPortugues", &ConfiguracionIdioma::objetosPortugues);
    c.Op("ConfigurarIdioma", &ConfiguracionIdioma::ConfigurarIdioma);
    c.Op("ObtenerIdiomaGuardado", &ConfiguracionIdioma::ObtenerIdiomaGuardado);
    c.Op("ActivarDesactivarObjetos", &ConfiguracionIdioma::ActivarDesactivarObjetos);
    c.Op("ActivarObjetos", &ConfiguracionIdioma::ActivarObjetos);
    c.Op("DesactivarObjetos", &ConfiguracionIdioma::DesactivarObjetos);
}
