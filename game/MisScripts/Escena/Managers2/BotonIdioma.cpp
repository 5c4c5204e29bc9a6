/*
 * Saves a language on click and redraws its object sets from the save file, the same refresh that
 * runs at start.
 */
#include "game/MisScripts/Escena/Managers2/BotonIdioma.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

void BotonIdioma::OnStart() {
    if (locura::Button* boton = GetComponent<locura::Button>())
        boton->AddListener([this] { GuardarIdiomaYActualizarObjetos(); });
    // Runs with or without a button, so the sets match the saved language before the first click.
    ActualizarObjetosSegunIdioma();
}

void BotonIdioma::GuardarIdiomaYActualizarObjetos() {
    // The save comes first because the refresh reads the language back from the file, not from
    // idiomaAGuardar; the other way round the old set would be shown.
    MiGameManager::CambiarIdioma(idiomaAGuardar);
    ActualizarObjetosSegunIdioma();
}

void BotonIdioma::ActualizarObjetosSegunIdioma() {
    ObjetosPorIdioma{objetosIngles, objetosEspanol, objetosRuso, objetosPortugues}.Mostrar(
        MiGameManager::ObtenerIdiomaGuardado());
}

LOCURA_REGISTER(BotonIdioma) {
    c.Field("idiomaAGuardar", &BotonIdioma::idiomaAGuardar);
    c.Field("objetosIngles", &BotonIdioma::objetosIngles);
    c.Field("objetosEspanol", &BotonIdioma::objetosEspanol);
    c.Field("objetosRuso", &BotonIdioma::objetosRuso);
    c.Field("objetosPortugues", &BotonIdioma::objetosPortugues);
    c.Op("GuardarIdiomaYActualizarObjetos", &BotonIdioma::GuardarIdiomaYActualizarObjetos);
    c.Op("ActualizarObjetosSegunIdioma", &BotonIdioma::ActualizarObjetosSegunIdioma);
    c.Op("ActivarObjetos", &BotonIdioma::ActivarObjetos);
    c.Op("DesactivarObjetos", &BotonIdioma::DesactivarObjetos);
}
