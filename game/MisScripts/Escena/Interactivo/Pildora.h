// A pill: taking it lowers madness once by locuraDecrementoPildora, plays its sound through
// PlayerAudioInteraction, hides it and switches its collider off; its object is deactivated
// once the sound has played (at once when it has none).
// Scene data: locuraDecrementoPildora, pildoraSound.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/Items.h"

namespace locura {
class Collider;
class MeshRenderer;
}
class LocuraSystem;

class Pildora final : public Items, public IInteractable {
public:
    float locuraDecrementoPildora = 20;
    locura::AudioClipPtr pildoraSound;
    locura::Ref<LocuraSystem> locuraSystem;
    bool isInteractable = true;
    locura::Ref<locura::MeshRenderer> meshRenderer;
    locura::Ref<locura::Collider> collider;

    void Interact() override;
    void OnStart() override;

private:
    void Hide();
    locura::Routine DeactivateAfter(double seconds);
    bool warnedNoSound = false;
};
