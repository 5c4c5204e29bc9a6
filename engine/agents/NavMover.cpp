/*
 * Decides where a mover is heading and when it has got there, while NavigationSystem does the
 * walking. In a physics step the system reads CurrentGoal and GoalPoint to request a path, runs
 * the crowd, then hands the new position and velocity to Advance, which turns the object, marks
 * arrival and moves on through the waypoints. The two sides share state: arrived and hasRequest
 * tell whether a path is wanted and held, and requestPending makes the system ask again.
 */
#include "engine/agents/NavMover.h"

#include "engine/agents/NavigationSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace locura {

namespace {
/// Goals on the mesh sit up to a step above or below the pivot; further is another floor.
constexpr float kArrivalHeight = 1.0f;
}

void NavMover::OnActivated() {
    arrived = false;
    requestPending = true;
    NavigationSystem::Of(Object().GetWorld()).Register(*this);
}

// The goal and waypoint index are kept for switching on again; clearing hasRequest keeps an old
// snappedGoal from counting as the goal.
void NavMover::OnDeactivated() {
    velocity = glm::vec3(0);
    hasRequest = false;
    if (NavigationSystem* nav = Object().GetWorld().FindSystem<NavigationSystem>()) nav->Unregister(*this);
}

// Repeating the same point on the way changes nothing; after arrival it clears arrived. A target,
// if set, still comes first.
void NavMover::SetDestination(const glm::vec3& point) {
    if (hasDestination && !arrived && glm::distance(point, destination) < 1e-3f) return;
    hasDestination = true;
    destination = point;
    arrived = false;
}

void NavMover::FollowWaypoints() {
    if (!hasDestination && !target) return;
    hasDestination = false;
    target.Reset();
    arrived = false;
    requestPending = true;
}

// hasRequest stays as it is, so that Steer, finding no goal, still resets the crowd's move target.
void NavMover::Stop() {
    hasDestination = false;
    target.Reset();
    waypoint = 0;
    waypoints.clear();
    arrived = false;
    velocity = glm::vec3(0);
}

NavMover::Goal NavMover::CurrentGoal() const {
    if (target) return Goal::Target;
    if (hasDestination) return Goal::Destination;
    if (!waypoints.empty()) return Goal::Waypoints;
    return Goal::None;
}

glm::vec3 NavMover::GoalPoint() const {
    switch (CurrentGoal()) {
    case Goal::Target: return target->Position();
    case Goal::Destination: return destination;
    case Goal::Waypoints: {
        // The list may have shrunk below the index; then the first waypoint is used.
        const size_t i = static_cast<size_t>(waypoint) < waypoints.size() ? static_cast<size_t>(waypoint) : 0;
        if (const Transform* point = waypoints[i].Get()) return point->Position();
        break;
    }
    case Goal::None: break;
    }
    return GetTransform().Position();
}

bool NavMover::ReachedPoint(const glm::vec3& position, const glm::vec3& point) const {
    const glm::vec2 across(point.x - position.x, point.z - position.z);
    // The minimum of 0.05 lets a mover with stoppingDistance 0 arrive. At 0.3, a point 0.2 off in
    // both x and z (0.28 away) is reached.
    return glm::length(across) <= std::max(stoppingDistance, 0.05f) && std::abs(point.y - position.y) <= kArrivalHeight;
}

void NavMover::Advance(const glm::vec3& position, const glm::vec3& newVelocity, float dt) {
    velocity = newVelocity;
    if (updateRotation) FaceAlong(newVelocity, dt);
    const Goal goal = CurrentGoal();
    if (goal == Goal::None) return;
    // The point on the mesh counts: a goal inside a wall is reached at the wall.
    const glm::vec3 point = hasRequest ? snappedGoal : GoalPoint();
    if (goal == Goal::Target) {
        // Tested afresh on each call, so arrived drops again when the target moves away.
        arrived = ReachedPoint(position, target->Position()) || (hasRequest && ReachedPoint(position, point));
        return;
    }
    if (arrived || !hasRequest || !ReachedPoint(position, point)) return;
    if (goal == Goal::Destination) {
        arrived = true;
        return;
    }
    if (static_cast<size_t>(waypoint) + 1 < waypoints.size()) ++waypoint;
    else if (loopWaypoints) waypoint = 0;
    else arrived = true;
    // Forces a new request even when the next waypoint lies within the system's repath distance.
    requestPending = true;
}

void NavMover::FaceAlong(const glm::vec3& direction, float dt) {
    const glm::vec2 flat(direction.x, direction.z);
    if (glm::length(flat) < 0.05f) return;
    Transform& t = GetTransform();
    const glm::vec3 forward = t.Forward();
    const float current = std::atan2(forward.x, forward.z);
    const float wanted = std::atan2(flat.x, flat.y);
    // Wrapped to the shorter way round: from 170 to -170 degrees gives -340, which becomes 20.
    float turn = wanted - current;
    while (turn > glm::pi<float>()) turn -= 2 * glm::pi<float>();
    while (turn < -glm::pi<float>()) turn += 2 * glm::pi<float>();
    const float most = glm::radians(angularSpeed) * dt;
    if (std::abs(turn) > most) turn = turn > 0 ? most : -most;
    // Built from yaw alone, so any pitch or roll is dropped.
    t.SetRotation(glm::angleAxis(current + turn, glm::vec3(0, 1, 0)));
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::NavMover, "NavMover") {
    using locura::NavMover;
    c.Field("speed", &NavMover::speed);
    c.Field("acceleration", &NavMover::acceleration);
    c.Field("angularSpeed", &NavMover::angularSpeed);
    c.Field("agentRadius", &NavMover::agentRadius);
    c.Field("agentHeight", &NavMover::agentHeight);
    c.Field("stoppingDistance", &NavMover::stoppingDistance);
    c.Field("waypoints", &NavMover::waypoints);
    c.Field("loopWaypoints", &NavMover::loopWaypoints);
    c.Field("target", &NavMover::target);
    c.Field("updateRotation", &NavMover::updateRotation);
    c.Property("arrived", &NavMover::Arrived, nullptr);
    c.Property("currentWaypoint", &NavMover::CurrentWaypoint, nullptr);
    c.Property("velocity", &NavMover::Velocity, nullptr);
    c.Op("SetDestination", &NavMover::SetDestination);
    c.Op("FollowWaypoints", &NavMover::FollowWaypoints);
    c.Op("Stop", &NavMover::Stop);
    // A negative speed becomes 0; the crowd gets the new value on a later physics step.
    c.Op("SetSpeed", &NavMover::SetSpeed);
}
