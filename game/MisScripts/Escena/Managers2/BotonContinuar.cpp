/*
 * Ties a click on the object's button to MiGameManager's static load of the saved game.
 */
#include "game/MisScripts/Escena/Managers2/BotonContinuar.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/MisScripts/Escena/Managers2/BotonRequerido.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

void BotonContinuar::OnStart() {
    boton = BotonRequerido(*this, "BotonContinuar");
    // BotonRequerido has already logged the error when the reference is empty, so null is just
    // skipped.
    if (locura::Button* b = boton.Get()) b->AddListener([this] { ContinuarJuego(); });
}

void BotonContinuar::ContinuarJuego() { MiGameManager::CargarDatos(); }

LOCURA_REGISTER(BotonContinuar) {
    c.Field("boton", &BotonContinuar::boton);
    c.Op("ContinuarJuego", &BotonContinuar::ContinuarJuego);
}
