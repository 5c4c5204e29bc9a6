// The button on a menu script's own object, for scripts that cannot work without one: when it
// is missing, one ERROR names the class and the object, and the caller stays inert.
#pragma once
#include "engine/core/Component.h"

#include <string_view>

namespace locura {
class Button;
}

locura::Button* BotonRequerido(const locura::Component& script, std::string_view clase);
