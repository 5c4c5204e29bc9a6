// Reveals two objects the first time the watched note has been read and closed. The note's
// close button calls OnCloseButtonClicked() from scene data; the note closes before that.
// Scene data: objectToActivate1, objectToActivate2, notasScript.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace locura {
class SceneObject;
}
class Notas;

class NoteExtension final : public locura::Component {
public:
    static constexpr const char* kClosedLog = " el script Notas ha ejecutado close";

    locura::Ref<locura::SceneObject> objectToActivate1;
    locura::Ref<locura::SceneObject> objectToActivate2;
    locura::Ref<Notas> notasScript;
    bool objectsActivated = false;

    void OnCloseButtonClicked();
    void OnStart() override;
};
