/*
 * Hides two objects at the start and shows them once, on the first close-button call that finds
 * the note closed.
 */
#include "game/MisScripts/Escena/Interactivo/NoteExtension.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/MisScripts/Escena/Interactivo/Notas.h"

using namespace locura;

namespace {
void SetActive(const Ref<SceneObject>& object, bool active) {
    // An unset object is skipped, so the other one still switches.
    if (SceneObject* o = object.Get()) o->SetActive(active);
}
} // namespace

void NoteExtension::OnStart() {
    SetActive(objectToActivate1, false);
    SetActive(objectToActivate2, false);
}

void NoteExtension::OnCloseButtonClicked() {
    const Notas* note = notasScript.Get();
    // The note's own close handler is registered to run before the scene-data calls, so
    // IsNoteOpen() is already false when the button closes the note. Once objectsActivated is set,
    // later clicks do nothing.
    if (objectsActivated || !note || note->IsNoteOpen()) return;
    Log::Info(kClosedLog);
    SetActive(objectToActivate1, true);
    SetActive(objectToActivate2, true);
    objectsActivated = true;
}

LOCURA_REGISTER(NoteExtension) {
    c.Field("objectToActivate1", &NoteExtension::objectToActivate1);
    c.Field("objectToActivate2", &NoteExtension::objectToActivate2);
    c.Field("notasScript", &NoteExtension::notasScript);
    c.State("objectsActivated", &NoteExtension::objectsActivated);
    c.Op("OnCloseButtonClicked", &NoteExtension::OnCloseButtonClicked);
}
