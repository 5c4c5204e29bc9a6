// Draws a mesh with a material at its object's transform while it is active and enabled.
// Scene data: mesh (a built-in shape: "box", "plane", "quad", "sphere", "cylinder",
// "capsule", or a glTF file below the content folder: "meshes/table.glb"), material (shared
// asset or inline), castShadows.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace locura {

class MeshRenderer final : public Component {
public:
    const MeshPtr& GetMesh() const { return mesh; }
    void SetMesh(MeshPtr value) { mesh = std::move(value); }

    /// The material drawn: the shared one, or this renderer's own copy once it has one.
    const MaterialPtr& GetSharedMaterial() const { return material; }
    /// Puts another material on (a swap); drops this renderer's own copy.
    void SetSharedMaterial(MaterialPtr value);
    /// This renderer's own copy of its material, made on the first call (later calls return the
    /// same copy): changes to it show on this renderer only, the shared material stays as it
    /// was. nullptr when the renderer has no material.
    Material* GetMaterialInstance();
    bool HasMaterialInstance() const { return ownsMaterial; }

    bool castShadows = true;

    void OnActivated() override;
    void OnDeactivated() override;

private:
    LOCURA_REFLECT(MeshRenderer);
    MeshPtr mesh;
    MaterialPtr material;
    bool ownsMaterial = false;
};

} // namespace locura
