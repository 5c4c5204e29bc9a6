/*
 * Makes a single random placement at start, copying both position and rotation from the drawn
 * point.
 */
#include "game/MisScripts/Enemigos/MoveGnomoToRandomSpawn.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

using namespace locura;

void MoveGnomoToRandomSpawn::OnStart() {
    // Must come before the draw, as an empty list has no valid index.
    if (spawnPoints.empty()) {
        Log::Error("No se han asignado puntos de aparición en la lista.");
        return;
    }
    const size_t index = static_cast<size_t>(Random::Range(static_cast<int>(spawnPoints.size())));
    const Transform* point = spawnPoints[index].Get();
    SceneObject* gnome = gnomo.Get();
    // If the drawn entry is empty the gnome stays where it is; no other point is tried.
    if (!gnome || !point) return;
    gnome->GetTransform().SetPosition(point->Position());
    gnome->GetTransform().SetRotation(point->Rotation());
}

LOCURA_REGISTER(MoveGnomoToRandomSpawn) {
    c.Field("spawnPoints", &MoveGnomoToRandomSpawn::spawnPoints);
    c.Field("gnomo", &MoveGnomoToRandomSpawn::gnomo);
}
