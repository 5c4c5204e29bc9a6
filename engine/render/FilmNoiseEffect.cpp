#include "engine/render/FilmNoiseEffect.h"

#include "engine/core/TypeRegistry.h"

namespace locura {

const Material* FilmNoiseEffect::EffectMaterial() const {
    material.SetFloat("_GrainIntensity", grainIntensity);
    material.SetFloat("_GrainSize", grainSize);
    material.SetFloat("_ScratchIntensity", scratchIntensity);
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
}
