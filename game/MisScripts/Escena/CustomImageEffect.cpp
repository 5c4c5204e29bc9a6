/*
 * Registers the material as scene data for the camera pass.
 */
#include "game/MisScripts/Escena/CustomImageEffect.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER(CustomImageEffect) { c.Field("_material", &CustomImageEffect::_material); }
