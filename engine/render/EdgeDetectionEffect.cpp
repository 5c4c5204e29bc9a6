/*
 * Copies the edge settings into the material each time a pass is asked for, and registers the same
 * fields with the type registry.
 */
#include "engine/render/EdgeDetectionEffect.h"

#include "engine/core/TypeRegistry.h"

namespace locura {

// The material is mutable so that this const call can refill it; the same object comes back each
// time, carrying the fields' present values.
const Material* EdgeDetectionEffect::EffectMaterial() const {
    material.SetFloat("_SampleDistance", sampleDistance);
    material.SetFloat("_Sensitivity", sensitivity);
    material.SetFloat("_EdgeExponent", edgeExponent);
    material.SetFloat("_EdgesOnly", edgesOnly);
    material.color = edgesOnlyColor;
    return &material;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::EdgeDetectionEffect, "EdgeDetectionEffect") {
    using locura::EdgeDetectionEffect;
    c.Field("sampleDistance", &EdgeDetectionEffect::sampleDistance);
    c.Field("sensitivity", &EdgeDetectionEffect::sensitivity);
    c.Field("edgeExponent", &EdgeDetectionEffect::edgeExponent);
    c.Field("edgesOnly", &EdgeDetectionEffect::edgesOnly);
    c.Field("edgesOnlyColor", &EdgeDetectionEffect::edgesOnlyColor);
}
