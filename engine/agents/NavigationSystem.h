// Navigation for the loaded scenes: one Recast mesh per agent size, built from the static
// solid colliders (no rigid body, not a trigger, not a character capsule) the first time a
// mover needs it after a scene loads, and one Detour crowd per mesh that steers every mover
// on it each physics step (paths, corner steering, avoidance between agents). A scene with no
// walkable ground logs one WARN per load and its movers stand still. Ground is a surface that
// faces up: box tops, and mesh triangles wound counter-clockwise seen from above. Doors
// (NavDoorway) are not level: each physics step their doorways open or close on every mesh
// as the leaves stand, and movers look for a new way at once.
#pragma once
#include "engine/agents/NavMesh.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <memory>
#include <optional>
#include <vector>

class dtCrowd;

namespace locura {

class NavDoorway;
class NavMover;

class NavigationSystem final : public System {
public:
    static constexpr int kMaxAgentsPerMesh = 128;

    NavigationSystem();
    ~NavigationSystem() override;

    static NavigationSystem& Of(World& world) { return world.GetOrAddSystem<NavigationSystem>(); }

    /// The mesh for an agent size (0 takes the scene's setting), built now if it is not yet;
    /// nullptr when the loaded scenes have no walkable ground for it.
    const NavMesh* MeshFor(float agentRadius = 0, float agentHeight = 0);
    /// Static geometry changed (a scene loaded or left): every mesh is built again on next use.
    void MarkDirty();
    /// The triangles of every static solid collider of the loaded scenes, in world space, and
    /// the doorways of the doors among them (listed into `doors` in the same order).
    NavGeometry CollectGeometry(std::vector<Ref<NavDoorway>>* doors = nullptr) const;
    /// The scene's NavMeshSettings, or the defaults.
    NavBuildSettings SceneSettings() const;
    int BuildCount() const { return builds; }

    void Register(NavMover& mover);
    void Unregister(NavMover& mover);

    void OnPhysicsStep(float dt) override;
    void OnSceneUnloading(Scene&) override { MarkDirty(); }

private:
    struct Layer {
        NavBuildSettings settings;
        std::unique_ptr<NavMesh> mesh;
        std::unique_ptr<dtCrowd> crowd;
        std::vector<Ref<NavDoorway>> doors;
        std::vector<bool> doorOpen;
    };
    void UpdateDoorways(Layer& layer);
    Layer* LayerFor(float agentRadius, float agentHeight);
    void PlaceInCrowd(NavMover& mover);
    void Steer(NavMover& mover);
    void ReadBack(NavMover& mover, float dt);

    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<Ref<NavMover>> movers;
    std::optional<NavBuildSettings> sceneSettings;
    int loadListener = 0;
    int builds = 0;
    bool warnedNoGround = false;
};

} // namespace locura
