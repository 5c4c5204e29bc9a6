// Base of the drawn interface elements (Image, RawImage, Text): a colour and whether the
// element catches pointers. Only graphics are hit by pointers; a button or slider needs one on
// its object or below it. Scene data: color, raycastTarget.
#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace locura {

class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1};
    bool raycastTarget = true;
    /// A multiplier a button's colour tint sets; the renderer draws color x tint.
    glm::vec4 tint{1};

    glm::vec4 DrawColor() const { return color * tint; }
    /// Moves `tint` to `targetColor` over `duration` seconds (real time when `ignoreTimeScale`);
    /// without `useAlpha` only the colour channels change. Replaces a fade already running here.
    void CrossFadeColor(glm::vec4 targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    RectTransform* GetRectTransform() const;
    /// A raycast target, active and enabled, whose screen rectangle holds the point. An element
    /// without a RectTransform is never hit.
    bool IsHitBy(glm::vec2 screenPoint) const;

protected:
    Graphic() = default;
};

} // namespace locura
