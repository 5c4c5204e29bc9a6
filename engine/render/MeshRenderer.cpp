/*
 * Joins its world's render system while active, and hands out its material either as shared or as
 * a private copy. The ownsMaterial flag tells the two apart, so a swap must go through
 * SetSharedMaterial, which resets it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace locura {

void MeshRenderer::SetSharedMaterial(MaterialPtr value) {
    material = std::move(value);
    ownsMaterial = false;
}

Material* MeshRenderer::GetMaterialInstance() {
    if (!material) return nullptr;
    // Without this test a second call would clone again and release the copy that earlier callers
    // hold by raw pointer.
    if (!ownsMaterial) {
        material = material->Clone();
        ownsMaterial = true;
    }
    return material.get();
}

void MeshRenderer::OnActivated() { RenderSystem::Of(Object().GetWorld()).Add(*this); }

void MeshRenderer::OnDeactivated() {
    if (auto* system = Object().GetWorld().FindSystem<RenderSystem>()) system->Remove(*this);
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::MeshRenderer, "MeshRenderer") {
    c.Field("mesh", &locura::MeshRenderer::mesh);
    // Bound through the setter, so a material assigned by reflection clears ownsMaterial too.
    c.Property("material", &locura::MeshRenderer::GetSharedMaterial, &locura::MeshRenderer::SetSharedMaterial);
    c.Field("castShadows", &locura::MeshRenderer::castShadows);
}
