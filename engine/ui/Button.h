// A clickable element. A click fires the scene-data list first, then the listeners added in
// code, in the order they were added. Tints its target graphic: normal, pressed while a
// pointer holds it down, disabled while not interactable.
// Scene data: interactable, onClick, transition, targetGraphic (default: the graphic on the
// same object), normalColor, pressedColor, disabledColor.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace locura {

enum class ButtonTransition { None, ColorTint };

class Button final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    using ListenerToken = uint64_t;

    EventList onClick;
    ButtonTransition transition = ButtonTransition::ColorTint;
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.502f};

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    bool IsPressed() const { return pressed; }

    /// Adds code to run on every click, after the scene-data list; the token removes it.
    ListenerToken AddListener(std::function<void()> listener);
    /// Adds code that runs before the scene-data list on every click: the owner's own handling
    /// that wiring in scene data builds on (a note closes before its "on closed" calls run).
    ListenerToken AddListenerBeforeScene(std::function<void()> listener);
    /// False when the token is unknown (already removed).
    bool RemoveListener(ListenerToken token);
    /// Removes every listener added in code; the scene-data list stays.
    void RemoveAllListeners();
    int ListenerCount() const { return static_cast<int>(earlyListeners.size() + listeners.size()); }

    /// Does what a tap does: fires the click unless the button is not interactable or not
    /// active and enabled. Listeners added or removed by a listener take effect at the next click.
    void Click();

    void OnCreate() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

private:
    LOCURA_REFLECT(Button);
    void RefreshTint();
    using Listeners = std::vector<std::pair<ListenerToken, std::function<void()>>>;
    /// Runs the listeners present now; false when one of them destroyed the button.
    bool RunListeners(const Listeners& current);

    bool interactable = true;
    bool pressed = false;
    ListenerToken nextToken = 1;
    Listeners earlyListeners;
    Listeners listeners;
};

} // namespace locura

LOCURA_ENUM(locura::ButtonTransition, {{"None", 0}, {"ColorTint", 1}});
