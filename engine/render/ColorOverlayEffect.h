// The colour overlay of a camera: a colour laid over the picture with an intensity and a
// blend mode. It draws while the component is enabled; the game switches it on and off and
// sets its intensity. Scene data: enabled, intensity, color, blendMode.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/render/CameraEffect.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>

namespace locura {

/// How the colour meets the picture (the numbers are the shader's).
enum class OverlayBlendMode { Additive, ScreenBlend, Multiply, Overlay, AlphaBlend };

class ColorOverlayEffect final : public Component, public CameraEffect {
public:
    static constexpr const char* kShader = "ScreenOverlay";

    /// 0 leaves the picture as it is; 1 is the full blend (additive and screen go beyond).
    float intensity = 1;
    glm::vec4 color{1};
    OverlayBlendMode blendMode = OverlayBlendMode::Overlay;

    void SetIntensity(float value) { intensity = value < 0 ? 0 : value; }
    float Intensity() const { return intensity; }

    const Material* EffectMaterial() const override;

private:
    mutable Material material{kShader};
};

} // namespace locura

LOCURA_ENUM(locura::OverlayBlendMode,
            {{"Additive", 0}, {"ScreenBlend", 1}, {"Multiply", 2}, {"Overlay", 3}, {"AlphaBlend", 4}});
