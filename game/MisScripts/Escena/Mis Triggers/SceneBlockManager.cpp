/*
 * Registers SceneBlockManager over its SectionPassage base, adding no fields.
 */
#include "game/MisScripts/Escena/Mis Triggers/SceneBlockManager.h"

LOCURA_REGISTER(SceneBlockManager) { c.Base<SectionPassage>(); }
