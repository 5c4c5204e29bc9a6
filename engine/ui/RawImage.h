// A texture shown as it is on the interface (a video's picture, a render target).
// Scene data: color, raycastTarget, texture. A texture set at run time (SetTexture) is shown
// instead of the asset; the image only watches it, so it disappears with its owner.
#pragma once
#include "engine/core/Codec.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace locura {

class RawImage final : public Graphic {
public:
    AssetRef texture;

    /// Shows `shown` (null: back to the asset texture).
    void SetTexture(std::weak_ptr<const Texture> shown) {
        runtimeTexture = std::move(shown);
        hasRuntimeTexture = !runtimeTexture.expired();
    }
    /// The run-time texture while it lives (nullptr otherwise).
    TexturePtr RuntimeTexture() const { return runtimeTexture.lock(); }
    /// A run-time texture was set (it may be gone since).
    bool HasRuntimeTexture() const { return hasRuntimeTexture; }

private:
    std::weak_ptr<const Texture> runtimeTexture;
    bool hasRuntimeTexture = false;
};

} // namespace locura
