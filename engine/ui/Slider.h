// A value between a minimum and a maximum, set by code or by a pointer pressed or dragged
// along the slider's rectangle. A change fires the scene-data list (each entry with its own
// argument) and then the listeners added in code, which receive the new value. The fill
// rectangle stretches to the value and the handle sits at it (both by their anchors).
// Scene data: minValue, maxValue, wholeNumbers, value, interactable, direction, fillRect,
// handleRect, onValueChanged.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace locura {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Component, public IPointerDownHandler, public IDragHandler {
public:
    using ListenerToken = uint64_t;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    EventList onValueChanged;

    /// Always within the bounds (and whole when asked), whatever the scene data held.
    float Value() const { return Fit(value); }
    /// Fits the value to the bounds; when that changes it, updates the visuals and notifies.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    /// 0 at the minimum, 1 at the maximum (0 when they are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    ListenerToken AddListener(std::function<void(float)> listener);
    bool RemoveListener(ListenerToken token);
    /// Removes every listener added in code; the scene-data list stays.
    void RemoveAllListeners() { listeners.clear(); }

    void OnCreate() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    LOCURA_REFLECT(Slider);
    float Fit(float raw) const;
    bool Reversed() const;
    int Axis() const;
    void UpdateVisuals();
    void SetFromPointer(glm::vec2 screenPoint);
    void Notify();

    float value = 0;
    ListenerToken nextToken = 1;
    std::vector<std::pair<ListenerToken, std::function<void(float)>>> listeners;
};

} // namespace locura

LOCURA_ENUM(locura::SliderDirection, {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
