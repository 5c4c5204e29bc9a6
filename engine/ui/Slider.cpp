/*
 * Keeps a number within bounds and shows it by moving the anchors of a fill and a handle. Pointer
 * positions become a fraction of the slider's rectangle, then pass through `SetNormalizedValue`
 * and `SetValue`, the same path code uses. `SetValue` stores the value and updates the visuals
 * before it notifies, so listeners see the finished state.
 */
#include "engine/ui/Slider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace locura {

// Accepts swapped bounds. Rounding can leave the range, hence the second clamp: with bounds 0.5 to
// 3.5, a raw 3.5 rounds to 4 and comes back to 3.
float Slider::Fit(float raw) const {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float fitted = std::clamp(raw, low, high);
    if (wholeNumbers) fitted = std::clamp(std::round(fitted), std::ceil(low), std::floor(high));
    return fitted;
}

void Slider::SetValueWithoutNotify(float newValue) {
    value = Fit(newValue);
    UpdateVisuals();
}

void Slider::SetValue(float newValue) {
    // The fitted value, so a stored number outside the bounds does not count as a change by
    // itself.
    const float before = Value();
    SetValueWithoutNotify(newValue);
    if (value != before) Notify();
}

// Swapped bounds work as well: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((Value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

// Tokens count up and are not reused after removal.
Slider::ListenerToken Slider::AddListener(std::function<void(float)> listener) {
    const ListenerToken token = nextToken++;
    listeners.emplace_back(token, std::move(listener));
    return token;
}

bool Slider::RemoveListener(ListenerToken token) {
    return std::erase_if(listeners, [token](const auto& entry) { return entry.first == token; }) > 0;
}

// Does not notify, so creating a slider fires no listeners.
void Slider::OnCreate() {
    // Scene fields arrive in any order, so the value is fitted once they all have.
    value = Fit(value);
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromPointer(data.position); }

void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

int Slider::Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

// With the rectangle starting at x = 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 when
// reversed. Points beyond the ends clamp to them.
void Slider::SetFromPointer(glm::vec2 screenPoint) {
    if (!interactable) return;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const UiRect screen = rt->ScreenRect();
    const int axis = Axis();
    if (screen.size[axis] <= 0) return;
    float t = std::clamp((screenPoint[axis] - screen.min[axis]) / screen.size[axis], 0.0f, 1.0f);
    if (Reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Both anchors are reset first, so the fill spans the other axis fully and keeps nothing
        // from an earlier value.
        fill->anchorMin = glm::vec2(0);
        fill->anchorMax = glm::vec2(1);
        if (Reversed()) fill->anchorMin[axis] = 1 - n;
        else fill->anchorMax[axis] = n;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = Reversed() ? 1 - n : n;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

void Slider::Notify() {
    onValueChanged.Invoke();
    // Listeners may add or remove listeners, so the loop runs over a copy; one removed during the
    // round is still called in it. `now` is read after the scene-data list has run and includes
    // any change made there.
    const auto current = listeners;
    const float now = Value();
    for (const auto& [token, listener] : current)
        if (listener) listener(now);
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Slider, "Slider") {
    using locura::Slider;
    c.Field("minValue", &Slider::minValue);
    c.Field("maxValue", &Slider::maxValue);
    c.Field("wholeNumbers", &Slider::wholeNumbers);
    // Loaded without fitting, since the bounds may arrive later; Value() fits on each read.
    c.Field("value", &Slider::value);
    c.Field("interactable", &Slider::interactable);
    c.Field("direction", &Slider::direction);
    c.Field("fillRect", &Slider::fillRect);
    c.Field("handleRect", &Slider::handleRect);
    c.Field("onValueChanged", &Slider::onValueChanged);
    c.Op("SetValue", &Slider::SetValue);
    c.Op("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}
