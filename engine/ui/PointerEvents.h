// What the event system tells interface components about a pointer (a finger or the mouse),
// and the handler interfaces a component implements to hear it. Handlers are found on the
// element under the pointer or, failing that, on its nearest ancestor that has one.
#pragma once
#include <glm/glm.hpp>

namespace locura {

class SceneObject;

struct PointerEventData {
    /// Finger id of a touch; -1 for the mouse's left button.
    int pointerId = 0;
    /// Pixels, origin at the bottom left of the screen.
    glm::vec2 position{0};
    /// Movement since the last frame, pixels.
    glm::vec2 delta{0};
    /// Where the pointer went down.
    glm::vec2 pressPosition{0};
    /// The topmost raycast-target element under the pointer now (nullptr when none).
    SceneObject* hitObject = nullptr;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

/// Sent to the element that received the down, wherever the pointer is lifted.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

/// Sent while a pointer that went down on the element moves, wherever it moves to.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

/// Sent when the pointer went down and up on the same element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

} // namespace locura
