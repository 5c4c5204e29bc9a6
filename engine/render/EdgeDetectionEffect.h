// The edge-detection effect of a camera: dark outlines wherever the picture's brightness
// changes, over the picture or, with edgesOnly at 1, over a plain colour. It draws while the
// component is enabled; the game only switches it on and off. Scene data: enabled,
// sampleDistance (pixels), sensitivity, edgeExponent, edgesOnly (0..1), edgesOnlyColor.
#pragma once
#include "engine/core/Component.h"
#include "engine/render/CameraEffect.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>

namespace locura {

class EdgeDetectionEffect final : public Component, public CameraEffect {
public:
    static constexpr const char* kShader = "EdgeDetection";

    float sampleDistance = 1;
    float sensitivity = 3;
    float edgeExponent = 1;
    float edgesOnly = 0;
    glm::vec4 edgesOnlyColor{1};

    const Material* EffectMaterial() const override;

private:
    mutable Material material{kShader};
};

} // namespace locura
