// The player's use of objects: ten times a second of game clock a ray from the centre of the
// player camera's view finds the object ahead; while that object carries an IInteractable the
// interact button is shown, bound to it by one run-time click handler. The button, the E key
// and SimulateButtonClick() call its Interact().
// Scene data: interactableLayer (a layer mask, one bit per layer), raycastDistance, interactButton.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

namespace locura {
class Button;
class Camera;
class SceneObject;
}
class IInteractable;

class PlayerInteraction final : public locura::Component {
public:
    locura::LayerMask interactableLayer = 0;
    float raycastDistance = 10;
    locura::Ref<locura::Button> interactButton;
    locura::Ref<locura::Camera> playerCamera;
    locura::Ref<locura::SceneObject> currentInteractable;
    locura::Ref<IInteractable> cachedInteractable;
    bool simulateButtonClick = false;
    bool isInteractableOpen = false;
    float lastRaycastTime = 0;

    float RaycastCooldown() const { return raycastCooldown; }

    /// The next frame acts as if the E key had been pressed.
    void SimulateButtonClick() { simulateButtonClick = true; }
    void SetInteractableOpen(bool isOpen) { isInteractableOpen = isOpen; }
    bool CanInteract() const { return !isInteractableOpen; }

    void OnStart() override;
    void OnFrame() override;

private:
    void PerformRaycast();
    void HandleInput();
    void SetCurrentInteractable(IInteractable& interactable);
    void ClearCurrentInteractable();
    void InteractWithCurrentInteractable(IInteractable& interactable);
    void ShowButton(bool shown);

    float raycastCooldown = 0.1f;
};
