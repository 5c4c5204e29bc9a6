// The film noise-and-scratches effect of a camera: grain over the whole picture and a few
// vertical scratches that jump about. It draws while the component is enabled; the game only
// switches it on and off, and the player's comfort setting scales it (`strength`, 0..1: the
// grain and the scratches fade together; at 0 no pass is drawn). Scene data: enabled,
// grainIntensity, grainSize (pixels), scratchIntensity, scratchFps, monochrome, strength.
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
    float strength = 1;

    /// This frame's pass, with the fields above as its parameters.
    const Material* EffectMaterial() const override;

private:
    mutable Material material{kShader};
};

} // namespace locura
