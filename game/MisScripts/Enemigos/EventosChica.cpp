/*
 * Switches one body between animation and physics. OnStart gathers the parts once, and
 * SetRagdollEnabled then works on those lists, so parts added later are not included.
 */
#include "game/MisScripts/Enemigos/EventosChica.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using namespace locura;

void EventosChica::OnStart() {
    for (Rigidbody* body : Object().GetComponentsInChildren<Rigidbody>(true)) bodies.emplace_back(body);
    for (Collider* collider : Object().GetComponentsInChildren<Collider>(true)) colliders.emplace_back(collider);
    animator = GetComponent<Animator>();
    // Has to come after the collecting above, since it goes through the lists just filled.
    SetRagdollEnabled(false);
}

void EventosChica::OnFrame() {
    if (Input::GetKeyDown("R")) SetRagdollEnabled(true);
}

// Bodies, colliders and animator change together, so that the animator and the physics do not both
// drive the same bones. Parts that no longer exist are skipped.
void EventosChica::SetRagdollEnabled(bool enabled) {
    ragdoll = enabled;
    for (const Ref<Rigidbody>& body : bodies)
        if (Rigidbody* b = body.Get()) b->SetKinematic(!enabled);
    for (const Ref<Collider>& collider : colliders)
        if (Collider* c = collider.Get()) c->SetEnabled(enabled);
    if (Animator* a = animator.Get()) a->SetEnabled(!enabled);
}

LOCURA_REGISTER(EventosChica) {
    // No setter is passed; the state changes through SetRagdollEnabled, which brings the parts
    // along.
    c.Property("isRagdoll", &EventosChica::IsRagdoll, nullptr);
    c.Op("SetRagdollEnabled", &EventosChica::SetRagdollEnabled);
}
