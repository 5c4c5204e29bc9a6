// A language button: its click saves `idiomaAGuardar` and switches this button's own four
// object sets to it. On its first frame it binds the click (if its object has a button) and
// shows the sets of the saved language.
// Scene data: idiomaAGuardar, objetosIngles, objetosEspanol, objetosRuso, objetosPortugues.
#pragma once
#include "engine/core/Component.h"
#include "game/MisScripts/Escena/Managers2/ObjetosPorIdioma.h"

class BotonIdioma final : public locura::Component {
public:
    MiGameManager::Idioma idiomaAGuardar = MiGameManager::Idioma::Ingles;
    ListaObjetos objetosIngles;
    ListaObjetos objetosEspanol;
    ListaObjetos objetosRuso;
    ListaObjetos objetosPortugues;

    void GuardarIdiomaYActualizarObjetos();
    /// Shows the saved language's set and hides the others; a language outside the four changes nothing.
    void ActualizarObjetosSegunIdioma();
    void ActivarObjetos(const ListaObjetos& objetos) { ObjetosPorIdioma::ActivarObjetos(objetos); }
    void DesactivarObjetos(const ListaObjetos& objetos) { ObjetosPorIdioma::DesactivarObjetos(objetos); }

    void OnStart() override;
};
