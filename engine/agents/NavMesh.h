// One navigation mesh for one agent size, built by Recast from world-space triangles and
// queried with Detour: nearest point, paths as straight corner lists. Its crowd (Detour's
// local steering and avoidance) lives in NavCrowd.
#pragma once
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace locura {

/// The build settings, in world units and degrees.
struct NavBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentClimb = 0.35f;
    float agentSlope = 45;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
};

/// Level geometry as a triangle soup in world space, and the upright boxes among it as solids:
/// Recast sees only surfaces, so the floor inside a box taller than an agent would count as
/// ground; a solid's inside is cut from the mesh. Doorways are the places closed doors fill:
/// their floor becomes polygons of their own that open and close with the door.
struct NavGeometry {
    struct Solid {
        glm::vec2 corners[4];  // the footprint, x and z, in order round it
        float bottom = 0, top = 0;
    };
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three vertex indices each
    std::vector<Solid> solids;
    std::vector<Solid> doorways;

    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    /// A box given by its local-to-world matrix over the unit cube centred on the origin.
    void AddBox(const glm::mat4& unitCubeToWorld);
    /// A closed door's leaf, as for AddBox; false (nothing added) when it is not upright.
    bool AddDoorway(const glm::mat4& unitCubeToWorld);
    bool Empty() const { return triangles.empty(); }
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Builds the mesh; nullptr with `why` when the geometry has no walkable ground or a
    /// build step fails.
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                          std::string& why);

    const NavBuildSettings& Settings() const { return settings; }
    int PolygonCount() const { return polygons; }

    /// The nearest point of the mesh within `reach` world units across and `reach` up or down.
    bool NearestPoint(const glm::vec3& point, glm::vec3& out, float reach = 2.0f) const;
    /// The corners of the shortest path from `from` to `to` (both snapped to the mesh), start
    /// and end included. When `to` cannot be reached the path ends at the nearest reachable
    /// point and the result is false; off the mesh it is empty and false.
    bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;

    dtNavMesh* Detour() const { return mesh; }

    /// Doorways in the order of the geometry's list; each starts open.
    int DoorwayCount() const { return static_cast<int>(doorways.size()); }
    /// Polygons of a doorway (none when its floor was too small or walled off).
    int DoorwayPolygonCount(int doorway) const;
    /// A closed doorway is left out of every path and of the crowd's steering.
    void SetDoorwayOpen(int doorway, bool open);
    /// What paths may cross: walkable polygons that are not a closed doorway.
    static void ApplyWalkFilter(dtQueryFilter& filter);

private:
    NavMesh() = default;
    static constexpr int kMaxPathPolygons = 512;

    NavBuildSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::unique_ptr<dtQueryFilter> filter;
    int polygons = 0;
    std::vector<std::vector<unsigned long long>> doorways;  // polygon refs of each doorway

    void FindDoorwayPolygons(const std::vector<NavGeometry::Solid>& marked);
};

} // namespace locura
