// The one set of input-event factories the tests use: fingers, keys and the mouse, positions in
// pixels from the bottom left, as the window and the script runner deliver them.
#pragma once
#include "engine/input/InputEvent.h"

#include <glm/glm.hpp>
#include <string>
#include <utility>

namespace locura::test {

inline InputEvent TouchEvent(InputEvent::Kind kind, int finger, glm::vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.x = at.x;
    e.y = at.y;
    return e;
}

inline InputEvent KeyEvent(InputEvent::Kind kind, std::string key) {
    InputEvent e;
    e.kind = kind;
    e.key = std::move(key);
    return e;
}

inline InputEvent MouseEvent(InputEvent::Kind kind, int button, glm::vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.button = button;
    e.x = at.x;
    e.y = at.y;
    return e;
}

} // namespace locura::test
