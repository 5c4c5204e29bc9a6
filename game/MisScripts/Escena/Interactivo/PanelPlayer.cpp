/*
 * Does the work that full-screen panels share: hiding the panel at the start, connecting its close
 * button, and freezing the player while it is open. Start() comes first, since it also finds the
 * player components that Freeze() and Release() act on. Show() and Hide() keep no open state of
 * their own, so the owner must pair them.
 */
#include "game/MisScripts/Escena/Interactivo/PanelPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/MisScripts/Escena/Interactivo/ActionSound.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "game/controller/CameraLook.h"
#include "game/controller/MovementController.h"

using namespace locura;

void PanelPlayer::Find(World& world) {
    SceneObject* player = world.FindWithTag("Player");
    // With no player in the scene the references stay as they are, and panels still open and close
    // without freezing anyone.
    if (!player) return;
    movementController = player->GetComponent<MovementController>();
    cameraLook = player->GetComponent<CameraLook>();
    locuraSystem = player->GetComponent<LocuraSystem>();
}

void PanelPlayer::Start(Component& owner, const Ref<SceneObject>& panel, const char* panelField,
                        const Ref<Button>& button, std::function<void()> close) {
    const std::string who = owner.TypeName() + " en \"" + owner.Object().Name() + "\": ";
    if (SceneObject* p = panel.Get()) p->SetActive(false);
    else Log::Warn(who + "falta " + panelField + "; el panel no se muestra");
    if (Button* b = button.Get()) {
        // Running before the scene's own calls lets those see the panel already closed, which
        // NoteExtension relies on. The Ref is tested because close may use an owner that has since
        // been destroyed.
        b->AddListenerBeforeScene([self = Ref<Component>(&owner), close = std::move(close)] {
            if (self) close();
        });
    } else {
        Log::Warn(who + "falta closeButton; el panel solo se cierra al alejarse");
    }
    Find(owner.Object().GetWorld());
}

void PanelPlayer::Show(const Component& owner, const Ref<SceneObject>& panel, const AudioClipPtr& sound) {
    if (SceneObject* p = panel.Get()) p->SetActive(true);
    Freeze();
    PlayActionSound(sound, owner, warnedNoSound);
}

void PanelPlayer::Hide(const Component& owner, const Ref<SceneObject>& panel, const AudioClipPtr& sound) {
    if (SceneObject* p = panel.Get()) p->SetActive(false);
    PlayActionSound(sound, owner, warnedNoSound);
    Release();
}

void PanelPlayer::Freeze() {
    if (MovementController* m = movementController.Get()) m->DisableMovement();
    if (CameraLook* look = cameraLook.Get()) look->SetEnabled(false);
}

void PanelPlayer::Release() {
    MovementController* m = movementController.Get();
    // A player who died while reading stays frozen: the death switched his look off for good.
    const LocuraSystem* locura = locuraSystem.Get();
    // Either sign of death is enough to keep the controls off, and a component that was not found
    // counts as no sign.
    if ((m && m->IsDead()) || (locura && locura->isDead)) return;
    if (m) m->EnableMovement();
    if (CameraLook* look = cameraLook.Get()) look->SetEnabled(true);
}

bool PanelPlayer::TapStartedOutsideInterface() {
    const EventSystem* events = EventSystem::Current();
    // A mouse press decides the result alone, and touches are looked at only without one. With no
    // event system there is no interface to hit, so the press counts as outside.
    if (Input::GetMouseButtonDown(0))
        return !events || !events->IsPointerOverElement(EventSystem::kMousePointerId);
    if (Input::TouchCount() == 0) return false;
    const Touch first = Input::GetTouch(0);
    // Only the first touch is considered: a second finger tapping while the first is held gives
    // false.
    if (first.phase != TouchPhase::Began) return false;
    return !events || !events->IsPointerOverElement(first.fingerId);
}
