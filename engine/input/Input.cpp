/*
 * Answers the game's input queries by passing each one to the InputSystem of the current World,
 * keeping no state here. Without a current World there is nothing to ask, so the queries return
 * false, zero or a default touch, and callers need no check of their own.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace locura {
namespace {

// Looked up on every call because the current World can change. The lookup also adds an
// InputSystem to a World that has none.
const InputSystem* State() { return InputSystem::Current(); }

} // namespace

void Input::QueueEvent(const InputEvent& event) {
    if (InputSystem* system = InputSystem::Current()) system->Queue(event);
}

int Input::TouchCount() {
    const InputSystem* s = State();
    return s ? static_cast<int>(s->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* s = State();
    if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) return Touch{};
    return s->Touches()[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(std::string_view key) { return State() && State()->KeyDown(key); }
bool Input::GetKey(std::string_view key) { return State() && State()->KeyHeld(key); }
bool Input::GetKeyUp(std::string_view key) { return State() && State()->KeyUp(key); }

bool Input::GetMouseButtonDown(int button) { return State() && State()->MouseDown(button); }
bool Input::GetMouseButton(int button) { return State() && State()->MouseHeld(button); }
bool Input::GetMouseButtonUp(int button) { return State() && State()->MouseUp(button); }

glm::vec2 Input::MousePosition() {
    const InputSystem* s = State();
    return s ? s->MousePosition() : glm::vec2(0);
}

glm::vec2 Input::MouseDelta() {
    const InputSystem* s = State();
    return s ? s->MouseDelta() : glm::vec2(0);
}

} // namespace locura
