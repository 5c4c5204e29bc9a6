// Shows the saved language's object set of a scene and hides the other three, on its first
// frame and on ConfigurarIdioma(). A saved value outside the four languages is an error and
// changes nothing.
// Scene data: objetosIngles, objetosEspanol, objetosRuso, objetosPortugues.
#pragma once
#include "engine/core/Component.h"
#include "game/MisScripts/Escena/Managers2/ObjetosPorIdioma.h"

class ConfiguracionIdioma final : public locura::Component {
public:
    ListaObjetos objetosIngles;
    ListaObjetos objetosEspanol;
    ListaObjetos objetosRuso;
    ListaObjetos objetosPortugues;

    void ConfigurarIdioma();
    MiGameManager::Idioma ObtenerIdiomaGuardado();
    void ActivarDesactivarObjetos(MiGameManager::Idioma idioma);
    void ActivarObjetos(const ListaObjetos& objetos) { ObjetosPorIdioma::ActivarObjetos(objetos); }
    void DesactivarObjetos(const ListaObjetos& objetos) { ObjetosPorIdioma::DesactivarObjetos(objetos); }

    void OnStart() override { ConfigurarIdioma(); }
};
