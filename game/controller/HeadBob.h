// How far the camera's walk and run sway reaches (the camera animator's "Walk" and "Run"
// clips move its local position): `strength` 1 is the clips as made, 0 holds the camera at its
// rest place. It scales what the animator wrote this frame about the place the camera started
// at, only while the player walks and lives, so the death's camera moves are left whole.
// It sits on the player camera beside its Animator. Scene data: strength.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

class MovementController;

class HeadBob final : public locura::Component {
public:
    float strength = 1;

    void OnStart() override;
    void OnAfterFrame() override;

private:
    locura::Ref<MovementController> movement;
    glm::vec3 rest{0};
    glm::vec3 written{0};
    bool wrote = false;
};
