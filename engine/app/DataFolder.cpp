#include "engine/app/DataFolder.h"

#include "engine/core/Storage.h"

#include <SDL.h>
#include <cstdlib>

namespace locura::app {

std::string PlatformDataFolder() {
#ifdef __ANDROID__
    // SDL creates the folder; a phone has no HOME to build one from.
    if (char* path = SDL_GetPrefPath("Locura", "locura")) {
        std::string folder = path;
        SDL_free(path);
        return folder;
    }
#endif
    return Storage::DefaultPersistentDataPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

} // namespace locura::app
