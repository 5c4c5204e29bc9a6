// A figure that comes at the player only while it has its back to them: while the player is
// in its volume, each frame it holds still when the player is within `angleThreshold`
// degrees of its own facing, and otherwise slides straight at the player at `followSpeed`,
// never turning. Scene data: followSpeed, angleThreshold, isPlayerInTrigger.
#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>

class EnemyFollow final : public locura::Component {
public:
    float followSpeed = 5;
    float angleThreshold = 150;
    bool isPlayerInTrigger = false;

    /// Degrees between the figure's facing and the player, both flattened to the ground.
    static float FlatAngle(const glm::vec3& toPlayer, const glm::vec3& forward);

    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;
    void OnFrame() override;
};
