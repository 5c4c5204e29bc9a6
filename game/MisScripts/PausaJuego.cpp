/*
 * Registers the marker type with no fields, state or operations.
 */
#include "game/MisScripts/PausaJuego.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER(PausaJuego) {}
