/*
 * Turns pointer events into clicks and keeps the target graphic's tint in step with two flags,
 * interactable and pressed. Whatever changes a flag calls RefreshTint afterwards. A click runs
 * three groups in order: early listeners, the scene-data list, then the other listeners. Code in
 * any group may destroy the button, so a Ref to itself is checked before its members are touched
 * again.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace locura {

void Button::SetInteractable(bool value) {
    interactable = value;
    // Without this, a button disabled while held would show the pressed colour when enabled again.
    if (!interactable) pressed = false;
    RefreshTint();
}

Button::ListenerToken Button::AddListener(std::function<void()> listener) {
    const ListenerToken token = nextToken++;
    listeners.emplace_back(token, std::move(listener));
    return token;
}

Button::ListenerToken Button::AddListenerBeforeScene(std::function<void()> listener) {
    // Both lists draw from one counter, so a token names one listener and RemoveListener needs no
    // hint which list holds it.
    const ListenerToken token = nextToken++;
    earlyListeners.emplace_back(token, std::move(listener));
    return token;
}

bool Button::RemoveListener(ListenerToken token) {
    const auto matches = [token](const auto& entry) { return entry.first == token; };
    return std::erase_if(earlyListeners, matches) + std::erase_if(listeners, matches) > 0;
}

void Button::RemoveAllListeners() {
    earlyListeners.clear();
    listeners.clear();
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // A listener may remove listeners (even this button's all): each group runs the ones present
    // when it starts.
    const Listeners early = earlyListeners;
    if (!RunListeners(early)) return;
    const Ref<Component> self(this);
    onClick.Invoke();
    if (!self) return;
    // Copied only now, so a listener that an early one or onClick has just added to this group
    // already runs in this click.
    const Listeners current = listeners;
    RunListeners(current);
}

bool Button::RunListeners(const Listeners& current) {
    const Ref<Component> self(this);
    // The list is the caller's copy, so the loop stays valid when a listener clears the lists or
    // destroys the button.
    for (const auto& [token, listener] : current) {
        if (!self) return false;
        if (listener) listener();
    }
    return static_cast<bool>(self);
}

void Button::OnCreate() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

void Button::OnActivated() { RefreshTint(); }

void Button::OnDeactivated() {
    // An inactive button is skipped when the pointer's up is sent, so the press has to end here.
    pressed = false;
    RefreshTint();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable) return;
    pressed = true;
    RefreshTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed = false;
    RefreshTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::RefreshTint() {
    Graphic* graphic = targetGraphic.Get();
    if (!graphic || transition != ButtonTransition::ColorTint) return;
    // Disabled wins over pressed. The tint is written directly, so a colour fade still running on
    // the graphic overwrites it at its next step.
    if (!interactable) graphic->tint = disabledColor;
    else if (pressed) graphic->tint = pressedColor;
    else graphic->tint = normalColor;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Button, "Button") {
    using locura::Button;
    // Goes through the setter, so a change made by data also ends a press and refreshes the tint.
    c.Property("interactable", &Button::Interactable, &Button::SetInteractable);
    c.Field("onClick", &Button::onClick);
    c.Field("transition", &Button::transition);
    c.Field("targetGraphic", &Button::targetGraphic);
    c.Field("normalColor", &Button::normalColor);
    c.Field("pressedColor", &Button::pressedColor);
    c.Field("disabledColor", &Button::disabledColor);
    c.Op("Click", &Button::Click);
    c.Op("SetInteractable", &Button::SetInteractable);
}
