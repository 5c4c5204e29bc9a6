/*
 * Spends a pill in one use. OnStart caches the scene's LocuraSystem and the pill's own renderer
 * and collider; Interact depends on them, uses isInteractable as its one-use latch, and leaves the
 * deactivation to a routine when there is a sound to wait for.
 */
#include "game/MisScripts/Escena/Interactivo/Pildora.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/MisScripts/Escena/Interactivo/ActionSound.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"

using namespace locura;

void Pildora::OnStart() {
    locuraSystem = Object().GetWorld().FindComponent<LocuraSystem>();
    meshRenderer = GetComponent<MeshRenderer>();
    collider = GetComponent<Collider>();
    if (!locuraSystem) Log::Warn("Pildora en \"" + Object().Name() + "\": no hay LocuraSystem en la escena; la píldora no hace nada");
}

void Pildora::Interact() {
    LocuraSystem* locura = locuraSystem.Get();
    if (!isInteractable || !locura) return;
    // Cleared before the effect and the sound, so a second use while the clip is still running is
    // refused by the check above.
    isInteractable = false;
    locura->DecrementarLocura(locuraDecrementoPildora);
    Hide();
    if (!pildoraSound) {
        // A used-up pill that stayed in view would look as if it could still be taken.
        Object().Deactivate();
        return;
    }
    PlayActionSound(pildoraSound, *this, warnedNoSound);
    // Hide has already taken the pill out of view, so only the deactivation waits: a clip of 1.5 s
    // keeps the object active for 1.5 s.
    StartRoutine(DeactivateAfter(pildoraSound->Length()));
}

void Pildora::Hide() {
    if (MeshRenderer* mesh = meshRenderer.Get()) mesh->SetEnabled(false);
    if (Collider* c = collider.Get()) c->SetEnabled(false);
}

Routine Pildora::DeactivateAfter(double seconds) {
    co_await Wait{static_cast<float>(seconds)};
    Object().Deactivate();
}

LOCURA_REGISTER(Pildora) {
    c.Base<Items>().Base<IInteractable>();
    c.Field("locuraDecrementoPildora", &Pildora::locuraDecrementoPildora);
    c.Field("pildoraSound", &Pildora::pildoraSound);
    c.State("isInteractable", &Pildora::isInteractable);
}
