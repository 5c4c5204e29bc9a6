/*
 * Activates enemies from a shrinking list of those still waiting. OnStart copies the full list and
 * takes out the first enemy after showing it; each later call draws one entry and removes it. With
 * four distinct enemies, three calls show the rest and a fourth only logs.
 */
#include "game/MisScripts/Enemigos/ControlDeEnemigos.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

using namespace locura;

void ControlDeEnemigos::OnStart() {
    enemigosNoActivados = enemigos;
    if (enemigos.empty()) return;
    if (SceneObject* first = enemigos.front().Get()) first->Activate();
    // Removes one matching entry only, so an enemy listed twice can still be drawn.
    auto it = std::find(enemigosNoActivados.begin(), enemigosNoActivados.end(), enemigos.front());
    if (it != enemigosNoActivados.end()) enemigosNoActivados.erase(it);
}

void ControlDeEnemigos::ActivarRandomEnemigo() {
    if (enemigosNoActivados.empty()) {
        Log::Info("No quedan enemigos por activar.");
        return;
    }
    const size_t index = static_cast<size_t>(Random::Range(static_cast<int>(enemigosNoActivados.size())));
    if (SceneObject* enemy = enemigosNoActivados[index].Get()) enemy->Activate();
    // Removed even when its object is gone, so an empty reference uses up one draw.
    enemigosNoActivados.erase(enemigosNoActivados.begin() + static_cast<std::ptrdiff_t>(index));
}

LOCURA_REGISTER(ControlDeEnemigos) {
    c.Field("enemigos", &ControlDeEnemigos::enemigos);
    c.Field("enemigosNoActivados", &ControlDeEnemigos::enemigosNoActivados);
    c.Op("ActivarRandomEnemigo", &ControlDeEnemigos::ActivarRandomEnemigo);
}
