/*
 * Registers the theme reference, which ThemedUIElement takes over through c.Base.
 */
#include "game/menu/ThemedUI.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER(ThemedUI) { c.Field("themeController", &ThemedUI::themeController); }
