/*
 * Registers the player reference as scene data for the component.
 */
#include "game/MisScripts/Enemigos/LookAtPlayer.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER(LookAtPlayer) { c.Field("player", &LookAtPlayer::player); }
