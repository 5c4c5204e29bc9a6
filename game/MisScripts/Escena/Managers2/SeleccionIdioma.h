// A marker on the language screen's objects; it has no fields and no behaviour.
#pragma once
#include "engine/core/Component.h"

class SeleccionIdioma final : public locura::Component {};
