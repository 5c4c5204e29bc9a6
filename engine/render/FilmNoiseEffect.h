// The film noise-and-scratches effect of a camera: grain over the whole picture and a few
// vertical scratches that jump about. It draws while the component is enabled; the game only
// switches it on and off. Scene data: enabled, grainIntensity, grainSize (pixels),
// scratchIntensity, scratchFps, monochrome.
#pragma once
#include "engine/core/Component.h"
#include "engine/render/CameraEffect.h"
#include "engine/render/Material.h"

namespace locura {

class FilmNoiseEffect final : public Component, public CameraEffect {
public:
    static constexpr const char* kShader = "NoiseAndScratches";

    float grainIntensity = 0.35f;
    float grainSize = 1.5f;
    float scratchIntensity = 0.6f;
    float scratchFps = 10;
    bool monochrome = true;

    /// This frame's pass, with the fields above as its parameters.
    const Material* EffectMaterial() const override;

private:
    mutable Material material{kShader};
};

} // namespace locura
