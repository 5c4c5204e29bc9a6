/*
 * Computes an element's rectangle by walking up to the root canvas or the topmost object, then
 * placing each RectTransform inside its parent's rectangle on the way back. Nothing is cached, so
 * a changed anchor or parent shows in the next call. Layout runs in interface units, and the
 * canvas's scale factor converts to and from pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace locura {
namespace {

// Pixels divided by the scale: a screen 1920 wide at scale 2 is 960 units.
UiRect WholeScreen(float scale) {
    return UiRect{glm::vec2(0), glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / scale};
}

// In a parent 800 wide from 0, both anchors at 0.5, pivot 0.5, position 20 and sizeDelta 100 put
// the pivot at 420 and the left edge at 370. With anchors 0 and 1, a sizeDelta of -20 gives a
// width of 780.
UiRect Place(const RectTransform& rt, const UiRect& parent) {
    const glm::vec2 anchorLow = parent.min + rt.anchorMin * parent.size;
    const glm::vec2 anchorHigh = parent.min + rt.anchorMax * parent.size;
    const glm::vec2 size = anchorHigh - anchorLow + rt.sizeDelta;
    const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rt.pivot + rt.anchoredPosition;
    return UiRect{pivotAt - size * rt.pivot, size};
}

} // namespace

UiRect RectTransform::LayoutOf(const SceneObject& object, float scale) {
    // A root canvas ends the walk, so its own RectTransform and parents have no effect.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) return WholeScreen(scale);
    const SceneObject* parent = object.Parent();
    const UiRect parentRect = parent ? LayoutOf(*parent, scale) : WholeScreen(scale);
    const RectTransform* rt = object.GetComponent<RectTransform>();
    return rt ? Place(*rt, parentRect) : parentRect;
}

UiRect RectTransform::Rect() const {
    const UiRect placed = CanvasRect();
    return UiRect{-pivot * placed.size, placed.size};
}

UiRect RectTransform::CanvasRect() const { return LayoutOf(Object(), ScaleFactor()); }

UiRect RectTransform::ScreenRect() const {
    const float scale = ScaleFactor();
    const UiRect r = LayoutOf(Object(), scale);
    return UiRect{r.min * scale, r.size * scale};
}

// The inverse of ScreenRect's scaling, with the origin moved to the pivot; the result can be
// compared with Rect().
glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
    const float scale = ScaleFactor();
    const UiRect r = LayoutOf(Object(), scale);
    const glm::vec2 pivotAt = r.min + r.size * pivot;
    return screenPoint / scale - pivotAt;
}

Canvas* RectTransform::GetCanvas() const { return Canvas::RootOf(Object()); }

float RectTransform::ScaleFactor() const {
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::RectTransform, "RectTransform") {
    using locura::RectTransform;
    c.Field("anchorMin", &RectTransform::anchorMin);
    c.Field("anchorMax", &RectTransform::anchorMax);
    c.Field("pivot", &RectTransform::pivot);
    c.Field("anchoredPosition", &RectTransform::anchoredPosition);
    c.Field("sizeDelta", &RectTransform::sizeDelta);
}
