// A pool of enemies shown one at a time: the first is active from the start, and each
// ActivarRandomEnemigo() (scene wiring) shows one more, drawn at random from those not yet
// shown. Scene data: enemigos; enemigosNoActivados is filled on the first frame.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace locura {
class SceneObject;
}

class ControlDeEnemigos final : public locura::Component {
public:
    std::vector<locura::Ref<locura::SceneObject>> enemigos;
    std::vector<locura::Ref<locura::SceneObject>> enemigosNoActivados;

    void ActivarRandomEnemigo();

    void OnStart() override;
};
