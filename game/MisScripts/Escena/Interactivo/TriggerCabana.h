// The cabin's volume: while the player is inside and the watched door is shut, the enemy
// trigger is kept on (every frame, whatever switched it off); leaving switches it off.
// Scene data: puerta, triggerEnemigo.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace locura {
class SceneObject;
}
class Puertas;

class TriggerCabana final : public locura::Component {
public:
    locura::Ref<Puertas> puerta;
    locura::Ref<locura::SceneObject> triggerEnemigo;
    bool playerInsideTrigger = false;

    void OnStart() override;
    void OnFrame() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;
};
