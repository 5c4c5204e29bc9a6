/*
 * Works out how many pixels one interface unit takes and enters the canvas in the World's event
 * system while it is active. Size divides the screen by ScaleFactor, which therefore falls back to
 * 1 for unusable settings. Nested canvases register too; the event system sorts them out with
 * IsRootCanvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace locura {

float Canvas::ScaleFactor() const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Guards the divisions and logarithms below against a zero or negative reference.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blending in log space keeps the factor symmetric: a screen twice as wide and half as
    // high as the reference gives 1 at a blend of 0.5.
    const float logWidth = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
    const float blend = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 3840x1080 screen against 1920x1080 gives logs 1 and 0: factor 2 at blend 0, about 1.41 at
    // 0.5, and 1 at blend 1.
    return std::exp2(logWidth + (logHeight - logWidth) * blend);
}

glm::vec2 Canvas::Size() const {
    return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so the canvas does not count itself.
    for (const SceneObject* at = Object().Parent(); at; at = at->Parent())
        if (at->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* outermost = nullptr;
    // Walks to the top without stopping, each canvas found replacing the one below it.
    for (const SceneObject* at = &object; at; at = at->Parent())
        if (Canvas* c = at->GetComponent<Canvas>()) outermost = c;
    return outermost;
}

void Canvas::OnActivated() { Object().GetWorld().GetOrAddSystem<EventSystem>().AddCanvas(*this); }

void Canvas::OnDeactivated() {
    // Looks the system up without adding it, so deactivating a canvas never creates one.
    if (EventSystem* events = Object().GetWorld().FindSystem<EventSystem>()) events->RemoveCanvas(*this);
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Canvas, "Canvas") {
    using locura::Canvas;
    c.Field("uiScaleMode", &Canvas::uiScaleMode);
    c.Field("referenceResolution", &Canvas::referenceResolution);
    c.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    c.Field("scaleFactor", &Canvas::scaleFactor);
    c.Field("sortingOrder", &Canvas::sortingOrder);
}
