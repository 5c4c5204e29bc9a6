// The scene's navigation settings: the walker size a mesh is built for by default, how high a
// step it climbs, how steep a slope it walks, and the voxel size of the build. One per scene;
// without one the defaults hold. Movers of another size get a mesh of their own.
// Scene data: agentRadius, agentHeight, agentClimb, agentSlope, cellSize, cellHeight.
#pragma once
#include "engine/agents/NavMesh.h"
#include "engine/core/Component.h"

namespace locura {

class NavMeshSettings final : public Component {
public:
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float agentClimb = 0.35f;
    float agentSlope = 45;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;

    NavBuildSettings Settings() const {
        return {agentRadius, agentHeight, agentClimb, agentSlope, cellSize, cellHeight};
    }
};

} // namespace locura
