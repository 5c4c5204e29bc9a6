// The per-user data folder the platform gives the game (save file, preferences) when the
// command line names none: on a phone SDL's preference path (the app's own storage, which the
// system keeps across updates); on a desktop $XDG_DATA_HOME/locura, else
// $HOME/.local/share/locura, else "locura" in the working folder.
#pragma once
#include <string>

namespace locura::app {

std::string PlatformDataFolder();

} // namespace locura::app
