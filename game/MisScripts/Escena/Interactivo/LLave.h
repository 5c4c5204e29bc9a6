// A key the player picks up: its pass goes into the scene's key inventory, its pick-up sound
// plays by name through the AudioSceneManager, and the key object goes at the end of the frame.
// Without an inventory the key stays where it is (its pass would be lost) and an ERROR says so.
// Its trigger volume only tracks whether the player is near.
// Scene data: keyPass, pickUpKey (a sound name of the AudioSceneManager).
#pragma once
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/Items.h"

#include <string>

namespace locura {
class BoxCollider;
}

class LLave final : public Items, public IInteractable {
public:
    static constexpr const char* kInteractLog = "Estoy interactuando con la llave.";
    static constexpr const char* kNearbyLog = "El jugador está cerca.";

    std::string keyPass;
    std::string pickUpKey;
    locura::Ref<locura::BoxCollider> collider;
    bool isPlayerNearby = false;

    void Interact() override;
    void AddKey() { TryAddKey(); }
    std::string GetKeyPass() const { return keyPass; }

    void OnStart() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

private:
    bool TryAddKey();
};
