/*
 * Registers a component type with no fields or operations.
 */
#include "game/MisScripts/Escena/Managers2/SeleccionIdioma.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER(SeleccionIdioma) {}
