// Where raw input events go: the window backend and the script runner hand their events to a
// sink (the app's sends them to the current World's input queue). An empty sink drops them.
#pragma once
#include "engine/input/InputEvent.h"

#include <functional>

namespace locura {

using InputSink = std::function<void(const InputEvent&)>;

} // namespace locura
