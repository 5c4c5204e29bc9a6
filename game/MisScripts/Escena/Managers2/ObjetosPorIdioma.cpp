/*
 * Switches object lists by language through an array of list pointers indexed by the language's
 * number, skipping empty references.
 */
#include "game/MisScripts/Escena/Managers2/ObjetosPorIdioma.h"

#include <array>

void ObjetosPorIdioma::ActivarObjetos(const ListaObjetos& objetos) {
    for (const auto& objeto : objetos)
        if (locura::SceneObject* o = objeto.Get()) o->Activate();
}

void ObjetosPorIdioma::DesactivarObjetos(const ListaObjetos& objetos) {
    for (const auto& objeto : objetos)
        if (locura::SceneObject* o = objeto.Get()) o->Deactivate();
}

bool ObjetosPorIdioma::Mostrar(MiGameManager::Idioma idioma) const {
    const auto elegido = static_cast<int>(idioma);
    // Checked before any list is touched, because the number indexes the array below: Ruso (2)
    // shows listas[2] and hides lists 0, 1 and 3.
    if (elegido < 0 || elegido > 3) return false;
    const std::array<const ListaObjetos*, 4> listas = {&ingles, &espanol, &ruso, &portugues};
    ActivarObjetos(*listas[elegido]);
    for (int i = 0; i < 4; ++i)
        if (i != elegido) DesactivarObjetos(*listas[i]);
    return true;
}
