// The per-user data folder the platform gives the game (save file, preferences) when the
// command line names none: on a phone SDL's preference path (the app's own storage, which the
// system keeps across updates); on a desktop $XDG_DATA_HOME/locura, else
// $HOME/.local/share/locura, else "locura" in the working folder; in a browser the folder
// the page keeps in IndexedDB.
#pragma once
#include <functional>
#include <string>

namespace locura::app {

std::string PlatformDataFolder();

/// What must follow each change to the data folder where the platform keeps it in memory (a
/// browser: flushed to IndexedDB); empty where files go straight to a disk.
std::function<void()> PlatformStorageFlush();

} // namespace locura::app
