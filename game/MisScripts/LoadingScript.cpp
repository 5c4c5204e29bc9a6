/*
 * Waits in a routine started by OnStart, then deactivates the whole object, not just this
 * component.
 */
#include "game/MisScripts/LoadingScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

using namespace locura;

void LoadingScript::OnStart() { StartRoutine(HideAfterWait()); }

Routine LoadingScript::HideAfterWait() {
    co_await Wait{timeToWait};
    Object().SetActive(false);
}

LOCURA_REGISTER(LoadingScript) { c.Field("timeToWait", &LoadingScript::timeToWait); }
