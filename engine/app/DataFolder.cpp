#include "engine/app/DataFolder.h"

#include "engine/app/BrowserMainLoop.h"
#include "engine/core/Storage.h"

#include <SDL.h>
#include <cstdlib>

namespace locura::app {

std::string PlatformDataFolder() {
#if defined(__EMSCRIPTEN__)
    // The page mounts IndexedDB here and reads it in before the game starts (web/pre.js).
    return "/locura-data";
#else
#ifdef __ANDROID__
    // SDL creates the folder; a phone has no HOME to build one from.
    if (char* path = SDL_GetPrefPath("Locura", "locura")) {
        std::string folder = path;
        SDL_free(path);
        return folder;
    }
#endif
    return Storage::DefaultPersistentDataPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
#endif
}

std::function<void()> PlatformStorageFlush() {
#ifdef __EMSCRIPTEN__
    return &FlushBrowserStorage;
#else
    return nullptr;
#endif
}

} // namespace locura::app
