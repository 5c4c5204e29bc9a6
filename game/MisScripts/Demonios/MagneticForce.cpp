/*
 * Pulls tagged rigidbodies towards this object with a strength that fades with distance. One call
 * does one sphere query and pushes what it finds, keeping no state between calls, so a lasting
 * pull needs repeated calls.
 */
#include "game/MisScripts/Demonios/MagneticForce.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

using namespace locura;

void MagneticForce::ActivateMagneticForce() {
    const glm::vec3 centre = GetTransform().Position();
    for (Collider* collider : Physics::OverlapSphere(centre, magnetRadius)) {
        if (!collider->Object().CompareTag(affectedTag)) continue;
        Rigidbody* body = collider->AttachedRigidbody();
        if (!body || body->IsKinematic()) continue;
        const glm::vec3 d = centre - body->Position();
        const float dist = glm::length(d);
        // A body sitting on the centre has no direction; the zero vector avoids dividing by zero
        // and gives no pull.
        const glm::vec3 direction = dist > 0.00001f ? d / dist : glm::vec3(0);
        // With magnetForce 10, a body 5 away gets 2, while one at 0.5 gets 10, because the divisor
        // stops at 1.
        body->AddForce(direction * magnetForce / std::max(dist, 1.0f), ForceMode::Acceleration);
        Log::Info(kPulledLog);
    }
}

LOCURA_REGISTER(MagneticForce) {
    c.Field("affectedTag", &MagneticForce::affectedTag);
    c.Field("magnetForce", &MagneticForce::magnetForce);
    c.Field("magnetRadius", &MagneticForce::magnetRadius);
    c.Op("ActivateMagneticForce", &MagneticForce::ActivateMagneticForce);
}
