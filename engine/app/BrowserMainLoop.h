// The browser's side of the app (Emscripten builds only): frames under the page's animation
// frame, the first drawn frame and frame times told to the page, storage flushed to IndexedDB.
#pragma once
#include <functional>

namespace locura::app {

/// Hands the frames to the browser: `frame` runs once per animation frame until it returns
/// false, then `finish` runs once and the loop stops. Returns at once; the page keeps the loop.
void RunUnderAnimationFrame(std::function<bool()> frame, std::function<void()> finish);

/// Writes the in-memory copy of the data folder to the browser's storage (IndexedDB), in the
/// background; a flush asked while one runs is done again after it.
void FlushBrowserStorage();

} // namespace locura::app
