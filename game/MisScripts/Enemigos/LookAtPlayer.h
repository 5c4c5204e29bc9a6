// Keeps its object's forward axis on the player every frame (world up as up).
// Scene data: player (the player's transform).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class LookAtPlayer final : public locura::Component {
public:
    locura::Ref<locura::Transform> player;

    void OnFrame() override {
        if (const locura::Transform* target = player.Get()) GetTransform().LookAt(*target);
    }
};
