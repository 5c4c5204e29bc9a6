// A staircase between two floors: entering from above shows the lower floor, leaving above
// shows the upper one again, by the player's height against the trigger's. The floors change
// only at entry and exit. Scene data: levelA (upper floor), levelB (lower floor).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace locura {
class SceneObject;
class Transform;
}

class StairLevelManager final : public locura::Component {
public:
    locura::Ref<locura::SceneObject> levelA;
    locura::Ref<locura::SceneObject> levelB;
    locura::Ref<locura::Transform> player;
    int currentLevel = 0;

    void OnStart() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

private:
    bool PlayerAbove() const;
    void SwitchFloors();
};
