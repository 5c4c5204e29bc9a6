/*
 * Turns vertex and index lists into a Bullet triangle-mesh shape. The setters store the data,
 * re-arm the one-time warning and ask for a rebuild; BuildShape then checks the indices before it
 * reads a vertex and yields no shape for empty or faulty data.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"

#include <btBulletCollisionCommon.h>

namespace locura {
namespace {

// Keeps the triangle data alive exactly as long as the shape that reads it.
struct MeshStorage {
    std::unique_ptr<btTriangleMesh> mesh;
};

// MeshStorage is the first base, so the triangles exist before Bullet's shape builds its tree from
// them and are freed only after that shape is gone.
struct OwnedMeshShape final : MeshStorage, btBvhTriangleMeshShape {
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> triangles)
        : MeshStorage{std::move(triangles)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

} // namespace

void MeshCollider::SetVertices(const std::vector<glm::vec3>& value) {
    vertices = value;
    reported = false;
    ShapeChanged();
}

void MeshCollider::SetTriangles(const std::vector<int>& value) {
    triangles = value;
    reported = false;
    ShapeChanged();
}

std::string MeshCollider::Fault() const {
    // With four vertices the valid indices are 0 to 3, so 4 or -1 is a fault, as is a list of
    // seven indices.
    if (triangles.size() % 3 != 0) return "field \"triangles\": the count is not a multiple of 3";
    for (int index : triangles)
        if (index < 0 || index >= static_cast<int>(vertices.size()))
            return "field \"triangles\": index " + std::to_string(index) + " has no vertex";
    return {};
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& absScale) const {
    if (triangles.empty()) return nullptr;  // nothing to collide with yet
    std::string fault = Fault();
    if (!fault.empty()) {
        if (!reported) Log::Warn("MeshCollider on \"" + Object().Name() + "\": " + fault);
        reported = true;
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // The scale is baked into the corners, so a new object scale needs a new shape.
        auto corner = [&](size_t k) { return ToBt(vertices[static_cast<size_t>(triangles[i + k])] * absScale); };
        mesh->addTriangle(corner(0), corner(1), corner(2), true);
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::MeshCollider, "MeshCollider") {
    using locura::MeshCollider;
    c.Base<locura::Collider>();
    c.Property("vertices", &MeshCollider::Vertices, &MeshCollider::SetVertices);
    c.Property("triangles", &MeshCollider::Triangles, &MeshCollider::SetTriangles);
}
