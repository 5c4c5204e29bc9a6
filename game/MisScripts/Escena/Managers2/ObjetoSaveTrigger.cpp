/*
 * Keeps a once-only crossing in step with the preferences store: OnStart turns the stored value
 * into the flag and the collider's state, and OnVolumeEnter writes that value back on the first
 * crossing.
 */
#include "game/MisScripts/Escena/Managers2/ObjetoSaveTrigger.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

using namespace locura;

void ObjetoSaveTrigger::OnStart() {
    // With no stored key, the flag keeps the value the scene gave it.
    if (!Prefs::HasKey(saveKey)) return;
    // Only 1 counts as crossed; a stored 0 clears the flag even if the scene had set it.
    hasBeenTriggered = Prefs::GetInt(saveKey) == 1;
    Log::Info(std::string("Trigger state loaded: ") + (hasBeenTriggered ? "True" : "False"));
    if (!hasBeenTriggered) return;
    if (Collider* volume = GetComponent<Collider>()) volume->SetEnabled(false);
}

void ObjetoSaveTrigger::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player") || hasBeenTriggered) return;
    hasBeenTriggered = true;
    Log::Info("Trigger activated!");
    Prefs::SetInt(saveKey, 1);
    // Flushed now: a phone may kill the app before any clean exit.
    Prefs::Save();
}

LOCURA_REGISTER(ObjetoSaveTrigger) {
    c.Field("saveKey", &ObjetoSaveTrigger::saveKey);
    c.Field("hasBeenTriggered", &ObjetoSaveTrigger::hasBeenTriggered);
}
