// What the main loop needs from the platform: the real time of each frame, the window's
// events, showing the finished frame, and word when the player looks away. Headless runs use
// HeadlessBackend; a window backend (SDL) implements the same interface.
#pragma once
#include "engine/app/OpenUrl.h"
#include "engine/input/InputSink.h"

#include <functional>

namespace locura {
class Renderer;
}

namespace locura::app {

class AppBackend {
public:
    virtual ~AppBackend() = default;
    /// Real seconds the coming frame covers.
    virtual float NextFrameSeconds() = 0;
    /// Delivers the events that arrived since the last call. False once the player closed the window.
    virtual bool PumpEvents(const InputSink& sink) = 0;
    /// After World::Step: shows the frame (and paces, where the backend paces).
    virtual void EndFrame() = 0;
    /// Where frames are drawn; nullptr without a GL context (the null renderer is used).
    virtual Renderer* GetRenderer() { return nullptr; }
    /// Called with false when the window loses focus or the app goes to the background, and
    /// with true on return (once per change). A backend without a window never calls it.
    virtual void SetFocusHook(std::function<void(bool focused)>) {}
    /// How this platform opens a web address; empty where there is none (the address is logged).
    virtual UrlOpener GetUrlOpener() { return nullptr; }
};

} // namespace locura::app
