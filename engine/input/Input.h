// Class-wide input queries: touches, keys, mouse buttons and the pointer position, as they
// stand this frame. The state lives in the current World's InputSystem, which applies the
// queued events at the start of each frame (frame step 1). Positions are pixels with the
// origin at the bottom left of the screen; a position outside the screen is kept as given.
#pragma once
#include "engine/input/InputEvent.h"

#include <glm/glm.hpp>
#include <string_view>

namespace locura {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = -1;
    glm::vec2 position{0};
    /// Movement since the last frame, pixels.
    glm::vec2 deltaPosition{0};
    /// Where the finger went down.
    glm::vec2 startPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Queues an event for the start of the next frame (the script runner and the window call
    /// this). Without a current World the event is dropped.
    static void QueueEvent(const InputEvent& event);

    /// Touches this frame, oldest first. A touch that ended or was cancelled is reported once
    /// more, in the frame it ended, and is gone the frame after.
    static int TouchCount();
    /// The i-th touch; an out-of-range index gives a touch with finger id -1.
    static Touch GetTouch(int index);

    // Keys by name ("E", "Space", "LeftShift"), compared without regard to case.
    static bool GetKeyDown(std::string_view key);  ///< went down this frame
    static bool GetKey(std::string_view key);      ///< held
    static bool GetKeyUp(std::string_view key);    ///< went up this frame

    // Mouse buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 MousePosition();
    /// Pointer movement since the last frame, pixels.
    static glm::vec2 MouseDelta();
};

} // namespace locura
