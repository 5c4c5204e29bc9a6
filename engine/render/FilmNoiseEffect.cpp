/*
 * Turns the noise settings into a pass, or into none at zero strength, and registers the fields
 * with the type registry.
 */
#include "engine/render/FilmNoiseEffect.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace locura {

const Material* FilmNoiseEffect::EffectMaterial() const {
    // Written as a negated test so that NaN skips the pass too, like zero and negative strengths.
    if (!(strength > 0)) return nullptr;
    // Strength above 1 counts as 1; at 0.5 a grain intensity of 0.35 goes out as 0.175.
    const float scale = std::min(strength, 1.0f);
    material.SetFloat("_GrainIntensity", grainIntensity * scale);
    material.SetFloat("_GrainSize", grainSize);
    material.SetFloat("_ScratchIntensity", scratchIntensity * scale);
    material.SetFloat("_ScratchFps", scratchFps);
    material.SetFloat("_Monochrome", monochrome ? 1.0f : 0.0f);
    return &material;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::FilmNoiseEffect, "FilmNoiseEffect") {
    using locura::FilmNoiseEffect;
    c.Field("grainIntensity", &FilmNoiseEffect::grainIntensity);
    c.Field("grainSize", &FilmNoiseEffect::grainSize);
    c.Field("scratchIntensity", &FilmNoiseEffect::scratchIntensity);
    c.Field("scratchFps", &FilmNoiseEffect::scratchFps);
    c.Field("monochrome", &FilmNoiseEffect::monochrome);
    c.Field("strength", &FilmNoiseEffect::strength);
}
