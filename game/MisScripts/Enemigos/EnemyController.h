// The next enemy on each pass: every time the player enters the volume the member shown last
// hides and the next one of `enemigos` shows (wrapping after the last); leaving hides it. An
// empty pool does nothing. Scene data: enemigos, enemigoActual (-1: none shown yet).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace locura {
class SceneObject;
}

class EnemyController final : public locura::Component {
public:
    std::vector<locura::Ref<locura::SceneObject>> enemigos;
    int enemigoActual = -1;

    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

private:
    void SetCurrentActive(bool active);
};
