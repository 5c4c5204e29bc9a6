// A static triangle-mesh surface (level geometry). It never moves a rigid body's shape and
// cannot be a trigger. Scene data: "vertices" (local points), "triangles" (three vertex
// indices per triangle), plus the Collider fields "center", "enabled".
#pragma once
#include "engine/physics/Collider.h"

#include <vector>

namespace locura {

class MeshCollider final : public Collider {
public:
    const std::vector<glm::vec3>& Vertices() const { return vertices; }
    void SetVertices(const std::vector<glm::vec3>& value);
    const std::vector<int>& Triangles() const { return triangles; }
    void SetTriangles(const std::vector<int>& value);

    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& absScale) const override;
    bool CanBeTrigger() const override { return false; }

private:
    /// Empty when the mesh is usable, else why not.
    std::string Fault() const;

    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    mutable bool reported = false;
};

} // namespace locura
