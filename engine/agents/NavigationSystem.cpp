#include "engine/agents/NavigationSystem.h"

#include "engine/agents/NavDoorway.h"
#include "engine/agents/NavMeshSettings.h"
#include "engine/agents/NavMover.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#ifdef LOCURA_NO_NAVIGATION
// A build without Recast/Detour: no mesh is ever built, so no mover joins a crowd (see NavMesh.cpp).
class dtCrowd {};
#else
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#endif

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace locura {

namespace {

#ifndef LOCURA_NO_NAVIGATION
/// A goal further than this from the mesh cannot be walked to.
constexpr float kGoalReach[3] = {2.0f, 2.0f, 2.0f};
/// A goal that moved less than this keeps the path the crowd already has.
constexpr float kRepathDistance = 0.25f;
/// A mover whose object was put elsewhere (not by the crowd) enters the crowd again there.
constexpr float kPlacedTolerance = 0.01f;
#endif

bool SameSize(const NavBuildSettings& a, float radius, float height) {
    return std::abs(a.agentRadius - radius) < 1e-4f && std::abs(a.agentHeight - height) < 1e-4f;
}

/// A switched-on body on the collider's object or above it, shown or not: the collider moves.
bool HasBody(const Collider& collider) {
    for (const SceneObject* at = &collider.Object(); at; at = at->Parent())
        for (const Rigidbody* body : at->GetComponents<Rigidbody>())
            if (body->Enabled()) return true;
    return false;
}

void AddCollider(const Collider& collider, NavGeometry& out) {
    const Transform& t = collider.GetTransform();
    const glm::mat4 local = t.LocalToWorld() * glm::translate(glm::mat4(1), collider.Center());
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        out.AddBox(local * glm::scale(glm::mat4(1), box->Size()));
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        const auto& v = mesh->Vertices();
        const auto& tris = mesh->Triangles();
        auto at = [&](int k) { return glm::vec3(local * glm::vec4(v[static_cast<size_t>(k)], 1)); };
        auto valid = [&](int k) { return k >= 0 && static_cast<size_t>(k) < v.size(); };
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            // A mesh with a bad index takes no part in physics either; skip that triangle.
            if (!valid(tris[i]) || !valid(tris[i + 1]) || !valid(tris[i + 2])) continue;
            out.AddTriangle(at(tris[i]), at(tris[i + 1]), at(tris[i + 2]));
        }
    } else {
        // Round shapes block paths by their bounding box: close enough for props.
        const glm::vec3 s = glm::abs(t.LossyScale());
        glm::vec3 size(0);
        if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
            size = glm::vec3(2 * sphere->Radius() * std::max({s.x, s.y, s.z}));
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
            const float r = capsule->Radius() * std::max(s.x, s.z);
            size = {2 * r, std::max(capsule->Height() * s.y, 2 * r), 2 * r};
        } else {
            return;
        }
        glm::mat4 m = glm::translate(glm::mat4(1), collider.WorldCenter()) * glm::mat4_cast(collider.WorldRotation());
        out.AddBox(glm::scale(m, size));
    }
}

#ifndef LOCURA_NO_NAVIGATION
dtCrowdAgentParams AgentParams(const NavMover& mover, const NavBuildSettings& size) {
    dtCrowdAgentParams p{};
    p.radius = size.agentRadius;
    p.height = size.agentHeight;
    p.maxAcceleration = mover.acceleration;
    p.maxSpeed = mover.speed;
    p.collisionQueryRange = size.agentRadius * 12;
    p.pathOptimizationRange = size.agentRadius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.queryFilterType = 0;
    return p;
}
#endif

} // namespace

NavigationSystem::NavigationSystem() {
    loadListener = SceneManager::AddSceneLoaded([this](Scene&, LoadMode) { MarkDirty(); });
}

NavigationSystem::~NavigationSystem() {
    SceneManager::RemoveSceneLoaded(loadListener);
    for (const Ref<NavMover>& ref : movers)
        if (NavMover* m = ref.Get()) m->layer = nullptr, m->crowdIndex = -1;
}

void NavigationSystem::MarkDirty() {
    layers.clear();
    sceneSettings.reset();
    warnedNoGround = false;
    for (const Ref<NavMover>& ref : movers) {
        NavMover* m = ref.Get();
        if (!m) continue;
        m->layer = nullptr;
        m->crowdIndex = -1;
        m->requestPending = true;
    }
}

NavBuildSettings NavigationSystem::SceneSettings() const {
    World* world = World::CurrentOrNull();
    const NavMeshSettings* settings = world ? world->FindComponent<NavMeshSettings>() : nullptr;
    return settings ? settings->Settings() : NavBuildSettings{};
}

NavGeometry NavigationSystem::CollectGeometry(std::vector<Ref<NavDoorway>>* doors) const {
    NavGeometry geometry;
    World* world = World::CurrentOrNull();
    if (!world) return geometry;
    // Hidden sections count as level too, as a bake would see them: the mesh is built once, and an
    // enemy woken in a section shown later must find ground there. Switched-off parts do not.
    for (const Collider* c : world->FindComponents<Collider>(true)) {
        if (!c->Enabled() || c->IsTrigger() || c->IsCharacter() || HasBody(*c)) continue;
        // A door's leaf moves: its closed place is a doorway, not a wall.
        if (const auto* door = c->Object().GetComponent<NavDoorway>(); door && door->Enabled()) continue;
        AddCollider(*c, geometry);
    }
    for (NavDoorway* door : world->FindComponents<NavDoorway>(true)) {
        if (!door->Enabled() || !geometry.AddDoorway(door->ClosedBox())) continue;
        if (doors) doors->emplace_back(door);
    }
    return geometry;
}

const NavMesh* NavigationSystem::MeshFor(float agentRadius, float agentHeight) {
    Layer* layer = LayerFor(agentRadius, agentHeight);
    return layer ? layer->mesh.get() : nullptr;
}

NavigationSystem::Layer* NavigationSystem::LayerFor(float agentRadius, float agentHeight) {
    // Looked up once per load: every mover asks every step.
    if (!sceneSettings) sceneSettings = SceneSettings();
    NavBuildSettings settings = *sceneSettings;
    if (agentRadius > 0) settings.agentRadius = agentRadius;
    if (agentHeight > 0) settings.agentHeight = agentHeight;
    for (const auto& layer : layers)
        if (SameSize(layer->settings, settings.agentRadius, settings.agentHeight)) return layer.get();

    auto layer = std::make_unique<Layer>();
    layer->settings = settings;
    std::string why;
    layer->mesh = NavMesh::Build(CollectGeometry(&layer->doors), settings, why);
    ++builds;
#ifndef LOCURA_NO_NAVIGATION
    if (layer->mesh) {
        layer->doorOpen.assign(layer->doors.size(), true);
        layer->crowd = std::make_unique<dtCrowd>();
        if (!layer->crowd->init(kMaxAgentsPerMesh, settings.agentRadius, layer->mesh->Detour())) layer->crowd.reset();
        else NavMesh::ApplyWalkFilter(*layer->crowd->getEditableFilter(0));
        UpdateDoorways(*layer);
    } else
#endif
    if (!warnedNoGround) {
        warnedNoGround = true;
        World* world = World::CurrentOrNull();
        const std::string scene = world ? world->ActiveScene().Name() : "";
        Log::Warn("Navigation: no walkable ground in scene \"" + scene + "\" (" + why + "); agents stand still");
    }
    layers.push_back(std::move(layer));
    return layers.back().get();
}

void NavigationSystem::Register(NavMover& mover) {
    for (const Ref<NavMover>& ref : movers)
        if (ref.Get() == &mover) return;
    movers.emplace_back(&mover);
}

void NavigationSystem::Unregister(NavMover& mover) {
#ifndef LOCURA_NO_NAVIGATION
    if (auto* layer = static_cast<Layer*>(mover.layer); layer && layer->crowd && mover.crowdIndex >= 0)
        layer->crowd->removeAgent(mover.crowdIndex);
#endif
    mover.layer = nullptr;
    mover.crowdIndex = -1;
    mover.requestPending = true;
    movers.erase(std::remove_if(movers.begin(), movers.end(),
                                [&](const Ref<NavMover>& ref) { return !ref || ref.Get() == &mover; }),
                 movers.end());
}

void NavigationSystem::OnPhysicsStep(float dt) {
    movers.erase(std::remove_if(movers.begin(), movers.end(), [](const Ref<NavMover>& ref) { return !ref; }),
                 movers.end());
    for (const auto& layer : layers) UpdateDoorways(*layer);
    if (movers.empty()) return;
#ifdef LOCURA_NO_NAVIGATION
    // Asking for the mesh says once that there is none; the movers stand still.
    for (const Ref<NavMover>& ref : movers) LayerFor(ref->agentRadius, ref->agentHeight);
    (void)dt;
#else
    for (const Ref<NavMover>& ref : movers) {
        PlaceInCrowd(*ref);
        if (ref->crowdIndex >= 0) Steer(*ref);
    }
    for (const auto& layer : layers)
        if (layer->crowd && layer->crowd->getAgentCount() > 0) layer->crowd->update(dt, nullptr);
    for (const Ref<NavMover>& ref : movers)
        if (ref->crowdIndex >= 0) ReadBack(*ref, dt);
#endif
}

void NavigationSystem::UpdateDoorways(Layer& layer) {
    if (!layer.mesh) return;
    bool changed = false;
    for (size_t i = 0; i < layer.doors.size(); ++i) {
        const NavDoorway* door = layer.doors[i].Get();
        // A door taken away or switched off leaves its doorway free.
        const bool open = !door || !door->IsActiveAndEnabled() || door->IsOpen();
        if (open == layer.doorOpen[i]) continue;
        layer.doorOpen[i] = open;
        layer.mesh->SetDoorwayOpen(static_cast<int>(i), open);
        changed = true;
    }
    if (!changed) return;
    // A way that opened or closed: every mover on this mesh asks for its path again, and one
    // that stood at the nearest point it could reach sets off once more.
    for (const Ref<NavMover>& ref : movers) {
        NavMover* m = ref.Get();
        if (!m || m->layer != &layer) continue;
        m->requestPending = true;
        if (m->arrived && !m->ReachedPoint(m->GetTransform().Position(), m->GoalPoint())) m->arrived = false;
    }
}

#ifndef LOCURA_NO_NAVIGATION
void NavigationSystem::PlaceInCrowd(NavMover& mover) {
    Layer* layer = LayerFor(mover.agentRadius, mover.agentHeight);
    if (!layer->crowd) return;
    const glm::vec3 position = mover.GetTransform().Position();
    if (mover.crowdIndex >= 0 && glm::distance(position, mover.placedAt) > kPlacedTolerance) {
        layer->crowd->removeAgent(mover.crowdIndex);
        mover.crowdIndex = -1;
    }
    const dtCrowdAgentParams params = AgentParams(mover, layer->settings);
    if (mover.crowdIndex < 0) {
        const int index = layer->crowd->addAgent(&position.x, &params);
        if (index < 0) return;
        const dtCrowdAgent* agent = layer->crowd->getAgent(index);
        if (agent->state == DT_CROWDAGENT_STATE_INVALID) {
            layer->crowd->removeAgent(index);  // off the mesh: it stands where it is
            return;
        }
        mover.layer = layer;
        mover.crowdIndex = index;
        mover.requestPending = true;
        mover.placedAt = position;
        return;
    }
    layer->crowd->updateAgentParameters(mover.crowdIndex, &params);
}

void NavigationSystem::Steer(NavMover& mover) {
    dtCrowd& crowd = *static_cast<Layer*>(mover.layer)->crowd;
    const NavMover::Goal goal = mover.CurrentGoal();
    // Arrived at a fixed goal, the request stays: the crowd brings the mover to rest on the
    // point instead of letting it coast past. A followed target is let go while it is near.
    if (mover.arrived && goal != NavMover::Goal::Target && mover.hasRequest) return;
    if (goal == NavMover::Goal::None || mover.arrived) {
        if (mover.hasRequest) crowd.resetMoveTarget(mover.crowdIndex);
        mover.hasRequest = false;
        return;
    }
    const glm::vec3 point = mover.GoalPoint();
    if (mover.hasRequest && !mover.requestPending && glm::distance(point, mover.requested) < kRepathDistance) return;
    dtPolyRef ref = 0;
    float snapped[3];
    crowd.getNavMeshQuery()->findNearestPoly(&point.x, kGoalReach, crowd.getFilter(0), &ref, snapped);
    mover.requestPending = false;
    mover.requested = point;
    if (!ref) {
        // Nowhere near the mesh: stand still rather than walk to a guess.
        if (mover.hasRequest) crowd.resetMoveTarget(mover.crowdIndex);
        mover.hasRequest = false;
        return;
    }
    crowd.requestMoveTarget(mover.crowdIndex, ref, snapped);
    mover.snappedGoal = {snapped[0], snapped[1], snapped[2]};
    mover.hasRequest = true;
}

void NavigationSystem::ReadBack(NavMover& mover, float dt) {
    const dtCrowdAgent* agent = static_cast<Layer*>(mover.layer)->crowd->getAgent(mover.crowdIndex);
    if (!agent || !agent->active || agent->state != DT_CROWDAGENT_STATE_WALKING) return;
    const glm::vec3 position(agent->npos[0], agent->npos[1], agent->npos[2]);
    mover.GetTransform().SetPosition(position);
    mover.placedAt = position;
    // A goal that cannot be reached (behind a closed door) is as near as the path gets.
    if (mover.hasRequest && agent->partial && agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float* end = agent->corridor.getTarget();
        mover.snappedGoal = {end[0], end[1], end[2]};
    }
    mover.Advance(position, glm::vec3(agent->vel[0], agent->vel[1], agent->vel[2]), dt);
}
#endif

} // namespace locura
