// Puts the gnome at one of its spawn points, drawn at random on the first frame.
// Scene data: spawnPoints, gnomo.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <vector>

namespace locura {
class SceneObject;
}

class MoveGnomoToRandomSpawn final : public locura::Component {
public:
    std::vector<locura::Ref<locura::Transform>> spawnPoints;
    locura::Ref<locura::SceneObject> gnomo;

    void OnStart() override;
};
