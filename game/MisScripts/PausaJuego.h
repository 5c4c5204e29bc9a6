// A marker beside the pause; it has no fields and no behaviour.
#pragma once
#include "engine/core/Component.h"

class PausaJuego final : public locura::Component {};
