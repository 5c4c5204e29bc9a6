// On every entry of the player into its trigger volume: shows, then hides, a list of objects,
// then enables, then disables, a list of colliders. Nothing on exit.
// Scene data: objectsToActivate, objectsToDeactivate, collidersToEnable, collidersToDisable.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace locura {
class Collider;
class SceneObject;
}

class ObjectController final : public locura::Component {
public:
    std::vector<locura::Ref<locura::SceneObject>> objectsToActivate;
    std::vector<locura::Ref<locura::SceneObject>> objectsToDeactivate;
    std::vector<locura::Ref<locura::Collider>> collidersToEnable;
    std::vector<locura::Ref<locura::Collider>> collidersToDisable;

    void OnVolumeEnter(locura::Collider& other) override;
};
