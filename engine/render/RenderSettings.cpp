/*
 * Keeps the component on its world's render system list while active; the system reads the values
 * from there whenever lighting is asked for, so edits need no further call.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSystem.h"

namespace locura {

void RenderSettings::OnActivated() { RenderSystem::Of(Object().GetWorld()).AddSettings(*this); }

void RenderSettings::OnDeactivated() {
    // Looked up without creating one, since a world with no render system has no list to leave.
    if (auto* system = Object().GetWorld().FindSystem<RenderSystem>()) system->RemoveSettings(*this);
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::RenderSettings, "RenderSettings") {
    c.Field("ambientColor", &locura::RenderSettings::ambientColor);
    c.Field("fogColor", &locura::RenderSettings::fogColor);
    c.Field("fogDensity", &locura::RenderSettings::fogDensity);
    c.Field("vignette", &locura::RenderSettings::vignette);
}
