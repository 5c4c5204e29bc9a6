// The game's music, rendered like its sounds: the start-up theme, the menu's theme and the
// tune the radio plays. Dark ambient pieces of a minute or more, each one seamless loop.
#pragma once
#include "tools/assetgen/Catalogue.h"

namespace locura::assetgen {

void AddMusic(Catalogue& sounds);  // music_startup, music_menu, music_radio

}  // namespace locura::assetgen
