/*
 * Steps through a pool of enemies, one per player entry, with enemigoActual remembering the place
 * between visits.
 */
#include "game/MisScripts/Enemigos/EnemyController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

using namespace locura;

// The range check also covers the starting value -1, so the first entry has nothing to hide.
void EnemyController::SetCurrentActive(bool active) {
    if (enemigoActual < 0 || static_cast<size_t>(enemigoActual) >= enemigos.size()) return;
    if (SceneObject* enemy = enemigos[static_cast<size_t>(enemigoActual)].Get()) enemy->SetActive(active);
}

void EnemyController::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player") || enemigos.empty()) return;
    SetCurrentActive(false);
    // With three enemies the index runs -1, 0, 1, 2, 0. Leaving does not change it, so the next
    // entry goes on from there.
    enemigoActual = (enemigoActual + 1) % static_cast<int>(enemigos.size());
    SetCurrentActive(true);
}

void EnemyController::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    SetCurrentActive(false);
}

LOCURA_REGISTER(EnemyController) {
    c.Field("enemigos", &EnemyController::enemigos);
    c.Field("enemigoActual", &EnemyController::enemigoActual);
}
