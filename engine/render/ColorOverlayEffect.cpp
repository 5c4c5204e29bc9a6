/*
 * Copies the overlay's colour, intensity and blend mode into its material whenever a pass is asked
 * for, and registers those fields and SetIntensity with the type registry.
 */
#include "engine/render/ColorOverlayEffect.h"

#include "engine/core/TypeRegistry.h"

namespace locura {

const Material* ColorOverlayEffect::EffectMaterial() const {
    material.color = color;
    material.SetFloat("_Intensity", intensity);
    // The enum travels as a float: Multiply goes out as 2.
    material.SetFloat("_BlendMode", static_cast<float>(blendMode));
    return &material;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::ColorOverlayEffect, "ColorOverlayEffect") {
    using locura::ColorOverlayEffect;
    c.Field("intensity", &ColorOverlayEffect::intensity);
    c.Field("color", &ColorOverlayEffect::color);
    c.Field("blendMode", &ColorOverlayEffect::blendMode);
    c.Op("SetIntensity", &ColorOverlayEffect::SetIntensity);
}
