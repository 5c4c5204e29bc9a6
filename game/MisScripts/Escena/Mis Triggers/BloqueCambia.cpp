/*
 * Registers BloqueCambia over its SectionPassage base, adding the axis choice.
 */
#include "game/MisScripts/Escena/Mis Triggers/BloqueCambia.h"

LOCURA_REGISTER(BloqueCambia) {
    c.Base<SectionPassage>();
    c.Field("checkAxisX", &BloqueCambia::checkAxisX);
}
