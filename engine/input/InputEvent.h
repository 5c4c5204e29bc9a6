// One raw input event, as the window (SDL) or the script runner delivers it. Screen positions
// are pixels with the origin at the bottom left. Events queue up and are applied at the start
// of the next frame.
#pragma once
#include <string>

namespace locura {

struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove };
    Kind kind = Kind::TouchDown;
    int finger = 0;       // touches
    int button = 0;       // mouse: 0 left, 1 right, 2 middle
    std::string key;      // keys, by name: "E", "W", "Space", "LeftShift", "Escape", "Up" ...
    float x = 0;
    float y = 0;
};

} // namespace locura
