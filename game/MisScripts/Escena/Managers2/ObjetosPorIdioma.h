// The four per-language object sets that language buttons and ConfiguracionIdioma switch:
// the chosen language's set is activated first, then the other three are deactivated in
// language order, so an object listed under two languages ends hidden for both.
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"

#include <vector>

using ListaObjetos = std::vector<locura::Ref<locura::SceneObject>>;

struct ObjetosPorIdioma {
    const ListaObjetos& ingles;
    const ListaObjetos& espanol;
    const ListaObjetos& ruso;
    const ListaObjetos& portugues;

    /// False, with nothing changed, for a value outside the four languages.
    bool Mostrar(MiGameManager::Idioma idioma) const;

    static void ActivarObjetos(const ListaObjetos& objetos);
    static void DesactivarObjetos(const ListaObjetos& objetos);
};
