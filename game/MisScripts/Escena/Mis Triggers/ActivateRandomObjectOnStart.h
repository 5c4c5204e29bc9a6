// On its first frame shows one object drawn at random from its list; the others stay as they
// are. Scene data: objectsToActivate.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <vector>

namespace locura {
class SceneObject;
}

class ActivateRandomObjectOnStart final : public locura::Component {
public:
    std::vector<locura::Ref<locura::SceneObject>> objectsToActivate;

    void OnStart() override;
};
