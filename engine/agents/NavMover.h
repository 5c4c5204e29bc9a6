// The path-following navigation mover: walks its object over the navigation mesh to a
// target, a destination or along a list of waypoints, steered by the crowd (paths around
// obstacles, avoidance of other movers), and stops at the end. Switched off, it stands still
// and leaves the crowd; switched on again it goes on towards what it was following.
// Scene data: speed, acceleration, angularSpeed, agentRadius / agentHeight (0: the scene's
// NavMeshSettings), stoppingDistance, waypoints, loopWaypoints, target, updateRotation.
// The object's pivot is at its feet.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>
#include <vector>

namespace locura {

class NavMover final : public Component {
public:
    /// What the mover heads for: the target when set, else a destination, else the waypoints.
    enum class Goal { None, Waypoints, Destination, Target };

    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 360;
    float agentRadius = 0;
    float agentHeight = 0;
    float stoppingDistance = 0.3f;
    std::vector<Ref<Transform>> waypoints;
    bool loopWaypoints = false;
    Ref<Transform> target;
    bool updateRotation = true;

    /// Heads for a point; replaces any earlier destination and the waypoints until cleared.
    void SetDestination(const glm::vec3& point);
    /// Back to the waypoints (from the first not yet reached).
    void FollowWaypoints();
    void SetTarget(Transform* value) { target.Reset(value); arrived = false; }
    /// Stops where it is and forgets its destination, target and waypoints.
    void Stop();
    void SetSpeed(float value) { speed = value < 0 ? 0 : value; }

    /// Reached the end: the destination, the target (while within stopping distance) or the
    /// last waypoint of an open list.
    bool Arrived() const { return arrived; }
    int CurrentWaypoint() const { return waypoint; }
    glm::vec3 Velocity() const { return velocity; }
    /// On a mesh and in its crowd (false where there is no walkable ground).
    bool OnMesh() const { return crowdIndex >= 0; }
    Goal CurrentGoal() const;
    /// The point it heads for now (its own position when there is none).
    glm::vec3 GoalPoint() const;

    void OnActivated() override;
    void OnDeactivated() override;

private:
    friend class NavigationSystem;
    /// Called by the system after each crowd step with the new position.
    void Advance(const glm::vec3& position, const glm::vec3& newVelocity, float dt);
    void FaceAlong(const glm::vec3& direction, float dt);
    bool ReachedPoint(const glm::vec3& position, const glm::vec3& point) const;

    bool hasDestination = false;
    glm::vec3 destination{0};
    int waypoint = 0;
    bool arrived = false;
    glm::vec3 velocity{0};

    // Crowd bookkeeping, owned by NavigationSystem.
    void* layer = nullptr;
    int crowdIndex = -1;
    bool requestPending = true;
    glm::vec3 requested{0};
    glm::vec3 snappedGoal{0};  // the requested point on the mesh
    bool hasRequest = false;
    glm::vec3 placedAt{0};
};

} // namespace locura
