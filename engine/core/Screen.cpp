/*
 * Stores a new screen size; SetSize(0, 720) stores 1 by 720.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace locura {

void Screen::SetSize(int newWidth, int newHeight) {
    width = std::max(newWidth, 1);
    height = std::max(newHeight, 1);
}

} // namespace locura
