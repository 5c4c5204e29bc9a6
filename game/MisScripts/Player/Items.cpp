/*
 * Lets items remove themselves: DestroyObject requests removal immediately for zero or negative
 * times, and otherwise leaves it to a waiting routine.
 */
#include "game/MisScripts/Player/Items.h"

#include "engine/core/SceneObject.h"

using namespace locura;

void Items::DestroyObject(float destroyTimer) {
    if (destroyTimer <= 0) {
        Object().DestroyAtEndOfFrame();
        return;
    }
    StartRoutine(DestroyAfter(destroyTimer));
}

Routine Items::DestroyAfter(float seconds) {
    co_await Wait{seconds};
    Object().DestroyAtEndOfFrame();
}

LOCURA_REGISTER(Items) { c.Op("ActivateObject", &Items::ActivateObject); }
