/*
 * Finds what the player looks at and lets a key, a simulated click or an on-screen button use it.
 * OnFrame casts a ray through the screen centre at intervals and then handles input, so a press
 * acts on the newest target. A hit object becomes currentInteractable, and if it is usable the
 * button is shown and bound to it. All ways of using it end in InteractWithCurrentInteractable,
 * which clears the selection afterwards.
 */
#include "game/MisScripts/Player/PlayerInteraction.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/MisScripts/Player/IInteractable.h"

using namespace locura;

namespace {

// Keeps a check due at exactly 0.1 s from slipping a frame through float rounding.
constexpr double kClockTolerance = 1e-6;

} // namespace

void PlayerInteraction::OnStart() {
    playerCamera = Object().GetComponentInChildren<Camera>(true);
    if (!playerCamera)
        Log::Error("PlayerInteraction: \"" + Object().Name() + "\" no tiene cámara ni la tiene ningún hijo; no se puede lanzar el rayo");
    ClearCurrentInteractable();
}

void PlayerInteraction::OnFrame() {
    const double clock = Time::Clock();
    // With the last ray at 1.0 and a cooldown of 0.1, the next is due at 1.1 even if the sum
    // rounds slightly above the clock.
    if (clock + kClockTolerance >= static_cast<double>(lastRaycastTime) + raycastCooldown) {
        PerformRaycast();
        lastRaycastTime = static_cast<float>(clock);
    }
    HandleInput();
}

void PlayerInteraction::PerformRaycast() {
    const Camera* camera = playerCamera.Get();
    if (!camera) return;
    const glm::vec2 centre(static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f);
    const Ray ray = camera->ScreenPointToRay(centre);
    const std::optional<RaycastHit> hit = Physics::Raycast(ray.origin, ray.direction, raycastDistance, interactableLayer);
    // Looking at nothing drops the old target, so neither key nor button can use it from afar.
    if (!hit || !hit->object) {
        ClearCurrentInteractable();
        return;
    }
    // The same object keeps its button and listener instead of being bound again at every ray.
    if (hit->object == currentInteractable.Get()) return;
    ClearCurrentInteractable();
    // Stored even when the object is not usable; the button then stays hidden, and further hits on
    // it return early above.
    currentInteractable = hit->object;
    if (IInteractable* usable = hit->object->GetComponent<IInteractable>()) SetCurrentInteractable(*usable);
}

void PlayerInteraction::HandleInput() {
    if (!Input::GetKeyDown("E") && !simulateButtonClick) return;
    // Consumed before the target check, so a simulated click with no target is not kept for a
    // later one.
    simulateButtonClick = false;
    SceneObject* target = currentInteractable.Get();
    if (!target) return;
    if (IInteractable* usable = target->GetComponent<IInteractable>()) InteractWithCurrentInteractable(*usable);
}

void PlayerInteraction::SetCurrentInteractable(IInteractable& interactable) {
    cachedInteractable = &interactable;
    ShowButton(true);
    Button* button = interactButton.Get();
    if (!button) return;
    // Leaves a single listener, so one click cannot also use an earlier target.
    button->RemoveAllListeners();
    Ref<IInteractable> bound(&interactable);
    // The button may outlive this component or the target, so both are held as Refs and tested at
    // click time, self before any member is used.
    button->AddListener([this, bound, self = Ref<Component>(this)] {
        if (!self) return;
        if (IInteractable* usable = bound.Get()) InteractWithCurrentInteractable(*usable);
    });
}

void PlayerInteraction::ClearCurrentInteractable() {
    currentInteractable.Reset();
    cachedInteractable.Reset();
    ShowButton(false);
    if (Button* button = interactButton.Get()) button->RemoveAllListeners();
}

void PlayerInteraction::InteractWithCurrentInteractable(IInteractable& interactable) {
    interactable.Interact();
    // Hides the button after use; if the object is still in view, the next due ray selects and
    // binds it anew.
    ClearCurrentInteractable();
}

void PlayerInteraction::ShowButton(bool shown) {
    if (Button* button = interactButton.Get()) button->Object().SetActive(shown);
}

LOCURA_REGISTER(PlayerInteraction) {
    using P = PlayerInteraction;
    c.Field("interactableLayer", &P::interactableLayer);
    c.Field("raycastDistance", &P::raycastDistance);
    c.Field("interactButton", &P::interactButton);
    c.Field("playerCamera", &P::playerCamera);
    c.Field("currentInteractable", &P::currentInteractable);
    c.Field("cachedInteractable", &P::cachedInteractable);
    c.Field("simulateButtonClick", &P::simulateButtonClick);
    c.Field("isInteractableOpen", &P::isInteractableOpen);
    c.Field("lastRaycastTime", &P::lastRaycastTime);
    c.Property("raycastCooldown", &P::RaycastCooldown, nullptr);
    c.Op("SimulateButtonClick", &P::SimulateButtonClick);
    c.Op("SetInteractableOpen", &P::SetInteractableOpen);
    c.Op("CanInteract", &P::CanInteract);
}

// The interface is registered as well, so event lists and scripts reach any usable object's
// Interact() through it.
LOCURA_REGISTER(IInteractable) { c.Op("Interact", &IInteractable::Interact); }
