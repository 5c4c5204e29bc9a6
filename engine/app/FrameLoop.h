// The app's frame loop: events from the window, the frame's real time, script lines due by
// then, the World's frame, the frame shown. Script lines act at the start of the frame whose
// time reaches theirs, after the clocks have moved, so what they log carries that frame's stamp
// and their input is applied in that frame.
#pragma once
#include "engine/app/AppBackend.h"

#include <functional>
#include <optional>

namespace locura {
class World;
}

namespace locura::app {

class ScriptRunner;

struct FrameLimits {
    std::optional<long long> frames;
    std::optional<double> seconds;  // of real time, with the script's tolerance
};

class FrameLoop {
public:
    /// `fixedFrameSeconds`: every frame covers exactly this much real time, whatever the backend
    /// measures. A window run under a script uses it, so a slow first frame cannot make several
    /// lines share one frame and each line falls on the frame it does headless.
    /// The window's events go to `sink`; the script has its own.
    FrameLoop(World& world, AppBackend& backend, InputSink sink, ScriptRunner* script, FrameLimits limits,
              std::optional<float> fixedFrameSeconds = std::nullopt);

    /// Runs frames until a limit, a script quit, the window closing or `stop()`; returns the
    /// number of frames run.
    long long Run(const std::function<bool()>& stop);
    /// One turn of Run: false (and no frame run) once the run is over. A browser calls this
    /// from its animation frame instead of Run, since a page may not block.
    bool Step(const std::function<bool()>& stop);
    long long FramesRun() const { return frames; }

    /// Called in each frame once its clocks have moved and all its input is in (the window's
    /// and the script's), before it runs, with the real seconds the frame covers (--record).
    void SetFrameHook(std::function<void(float frameSeconds)> hook) { frameHook = std::move(hook); }

private:
    bool LimitReached(long long frames) const;

    World& world;
    AppBackend& backend;
    InputSink sink;
    ScriptRunner* script;
    FrameLimits limits;
    std::optional<float> fixedFrameSeconds;
    long long frames = 0;
    std::function<void(float)> frameHook;
};

} // namespace locura::app
