/*
 * Picks one list entry by a random index and activates its object.
 */
#include "game/MisScripts/Escena/Mis Triggers/ActivateRandomObjectOnStart.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

using namespace locura;

void ActivateRandomObjectOnStart::OnStart() {
    // An empty list has no index to draw.
    if (objectsToActivate.empty()) return;
    const int index = Random::Range(static_cast<int>(objectsToActivate.size()));
    // An empty reference can be drawn too; then nothing is shown and there is no second draw.
    if (SceneObject* chosen = objectsToActivate[index].Get()) chosen->Activate();
}

LOCURA_REGISTER(ActivateRandomObjectOnStart) {
    c.Field("objectsToActivate", &ActivateRandomObjectOnStart::objectsToActivate);
}
