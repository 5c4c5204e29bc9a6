/*
 * Passes colour fades to the ColorFadeSystem of the object's world and answers hit tests through
 * the RectTransform on the same object.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ColorFade.h"
#include "engine/ui/RectTransform.h"

namespace locura {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::CrossFadeColor(glm::vec4 targetColor, float duration, bool ignoreTimeScale, bool useAlpha) {
    ColorFadeSystem::Of(Object().GetWorld()).Start(*this, targetColor, duration, ignoreTimeScale, useAlpha);
}

bool Graphic::IsHitBy(glm::vec2 screenPoint) const {
    // Checked first, so a graphic that cannot be hit skips the layout walk through its parents.
    if (!raycastTarget || !IsActiveAndEnabled()) return false;
    const RectTransform* rt = GetRectTransform();
    return rt && rt->Contains(screenPoint);
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Graphic, "Graphic") {
    using locura::Graphic;
    // `tint` is not registered, so it stays run-time state.
    c.Field("color", &Graphic::color);
    c.Field("raycastTarget", &Graphic::raycastTarget);
}
