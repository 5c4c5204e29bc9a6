// A trigger volume that, the first time the player walks in, opens (toggles) or closes a list
// of lockable doors and can switch off a list of colliders, then switches its own volume off.
// It never fires again in the scene. Scene data: doors, collidersToDisable, triggerCollider,
// openDoors, disableColliders.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace locura {
class Collider;
}
class Puertas;

class DoorManager final : public locura::Component {
public:
    static constexpr const char* kSoloAbreLog = "llamando a solo abre";

    std::vector<locura::Ref<Puertas>> doors;
    std::vector<locura::Ref<locura::Collider>> collidersToDisable;
    locura::Ref<locura::Collider> triggerCollider;
    bool openDoors = false;
    bool disableColliders = false;
    bool playerEntered = false;

    /// Toggles every door through its checks, also one already open.
    void OpenAllDoors();
    /// Marks every door open, toggles it (so it closes), then makes it need its key.
    void CloseAllDoors();
    /// Lifts every door's key requirement and toggles it.
    void SoloAbre();
    void DisableColliders();
    void DisableTriggerCollider();
    void EnableTriggerCollider();

    void OnVolumeEnter(locura::Collider& other) override;
};
