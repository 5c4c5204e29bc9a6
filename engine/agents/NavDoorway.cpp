/*
 * Tells whether a door leaf has left its closed place. Both public queries first call
 * RecordClosedPlace, which stores the leaf's box, rotation and centre once; IsOpen then compares
 * the live transform with that record.
 */
#include "engine/agents/NavDoorway.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace locura {

void NavDoorway::RecordClosedPlace() const {
    if (recorded) return;
    recorded = true;
    const Transform& t = GetTransform();
    const BoxCollider* box = Object().GetComponent<BoxCollider>();
    const glm::vec3 center = box ? box->Center() : glm::vec3(0);
    const glm::vec3 size = box ? box->Size() : glm::vec3(1);
    closedBox = t.LocalToWorld() * glm::translate(glm::mat4(1), center) * glm::scale(glm::mat4(1), size);
    closedRotation = t.Rotation();
    closedCenter = glm::vec3(closedBox[3]);
    const glm::vec3 scale = glm::abs(t.LossyScale()) * glm::abs(size);
    // Height is ignored: a leaf 1 wide, 2 high and 0.1 thick gives 0.5.
    halfWidth = 0.5f * std::max(scale.x, scale.z);
}

glm::mat4 NavDoorway::ClosedBox() const {
    RecordClosedPlace();
    return closedBox;
}

glm::vec3 NavDoorway::LeafCenter() const {
    const BoxCollider* box = Object().GetComponent<BoxCollider>();
    return glm::vec3(GetTransform().LocalToWorld() * glm::vec4(box ? box->Center() : glm::vec3(0), 1));
}

bool NavDoorway::IsOpen() const {
    RecordClosedPlace();
    const Transform& t = GetTransform();
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
    // rounding from pushing acos out of its domain. A dot of 0.966 means about 30 degrees.
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(t.Rotation(), closedRotation)));
    const float turned = glm::degrees(2 * std::acos(cosHalf));
    if (turned >= openAngle) return true;
    return glm::distance(LeafCenter(), closedCenter) > halfWidth;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::NavDoorway, "NavDoorway") {
    using locura::NavDoorway;
    c.Field("openAngle", &NavDoorway::openAngle);
}
