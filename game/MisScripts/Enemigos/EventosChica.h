// The girl's body, animated or limp: on the first frame it collects the rigid bodies and
// colliders of its object and everything below it and goes animated (bodies kinematic,
// colliders off, animator on); SetRagdollEnabled(true) makes it limp (bodies simulated,
// colliders on, animator off). The R key makes it limp (a desktop shortcut).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace locura {
class Animator;
class Collider;
class Rigidbody;
}

class EventosChica final : public locura::Component {
public:
    void SetRagdollEnabled(bool enabled);
    bool IsRagdoll() const { return ragdoll; }

    void OnStart() override;
    void OnFrame() override;

private:
    std::vector<locura::Ref<locura::Rigidbody>> bodies;
    std::vector<locura::Ref<locura::Collider>> colliders;
    locura::Ref<locura::Animator> animator;
    bool ragdoll = false;
};
