// A box volume, axis-aligned in its object's frame. Scene data: "size" (edge lengths, scaled
// with the object), plus the Collider fields "center", "isTrigger", "enabled".
#pragma once
#include "engine/physics/Collider.h"

namespace locura {

class BoxCollider final : public Collider {
public:
    glm::vec3 Size() const { return size; }
    void SetSize(const glm::vec3& value);

    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& absScale) const override;

private:
    glm::vec3 size{1};
};

} // namespace locura
