#include "game/MisScripts/Escena/Interactivo/PanelPlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "game/controller/CameraLook.h"
#include "game/controller/MovementController.h"

using namespace locura;

void PanelPlayer::Find(World& world) {
    SceneObject* player = world.FindWithTag("Player");
    if (!player) return;
    movementController = player->GetComponent<MovementController>();
    cameraLook = player->GetComponent<CameraLook>();
    locuraSystem = player->GetComponent<LocuraSystem>();
}

void PanelPlayer::Freeze() {
    if (MovementController* m = movementController.Get()) m->DisableMovement();
    if (CameraLook* look = cameraLook.Get()) look->SetEnabled(false);
}

void PanelPlayer::Release() {
    MovementController* m = movementController.Get();
    // A player who died while reading stays frozen: the death switched his look off for good.
    const LocuraSystem* locura = locuraSystem.Get();
    if ((m && m->IsDead()) || (locura && locura->isDead)) return;
    if (m) m->EnableMovement();
    if (CameraLook* look = cameraLook.Get()) look->SetEnabled(true);
}

bool PanelPlayer::TapStartedOutsideInterface() {
    const EventSystem* events = EventSystem::Current();
    if (Input::GetMouseButtonDown(0))
        return !events || !events->IsPointerOverElement(EventSystem::kMousePointerId);
    if (Input::TouchCount() == 0) return false;
    const Touch first = Input::GetTouch(0);
    if (first.phase != TouchPhase::Began) return false;
    return !events || !events->IsPointerOverElement(first.fingerId);
}
