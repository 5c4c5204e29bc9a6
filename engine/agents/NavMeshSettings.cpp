/*
 * Registers the component's six build values by name; NavigationSystem reads them through
 * Settings() when it first needs a mesh and keeps them until MarkDirty.
 */
#include "engine/agents/NavMeshSettings.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER_NAMED(locura::NavMeshSettings, "NavMeshSettings") {
    using locura::NavMeshSettings;
    c.Field("agentRadius", &NavMeshSettings::agentRadius);
    c.Field("agentHeight", &NavMeshSettings::agentHeight);
    c.Field("agentClimb", &NavMeshSettings::agentClimb);
    c.Field("agentSlope", &NavMeshSettings::agentSlope);
    c.Field("cellSize", &NavMeshSettings::cellSize);
    c.Field("cellHeight", &NavMeshSettings::cellHeight);
}
