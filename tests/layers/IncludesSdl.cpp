// Compiled with what a game file sees: the window library's header must not be found.
#include "engine/core/Component.h"
#include <SDL.h>
