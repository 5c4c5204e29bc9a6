#include "engine/app/FrameLoop.h"

#include "engine/app/ScriptRunner.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace locura::app {

FrameLoop::FrameLoop(World& world, AppBackend& backend, InputSink sink, ScriptRunner* script, FrameLimits limits,
                     std::optional<float> fixedFrameSeconds)
    : world(world), backend(backend), sink(std::move(sink)), script(script), limits(limits),
      fixedFrameSeconds(fixedFrameSeconds) {}

bool FrameLoop::LimitReached(long long frames) const {
    if (limits.frames) return frames >= *limits.frames;
    // Same tolerance as script times: --seconds 1 with --dt 0.05 is twenty frames.
    if (limits.seconds) return Time::RealTime() + 1e-6 >= *limits.seconds;
    return false;
}

long long FrameLoop::Run(const std::function<bool()>& stop) {
    long long frames = 0;
    while (!LimitReached(frames) && !stop()) {
        if (!backend.PumpEvents(sink)) break;
        const float seconds = fixedFrameSeconds.value_or(backend.NextFrameSeconds());
        world.BeginFrame(seconds);
        if (script) script->RunDue(Time::RealTime());
        if (frameHook) frameHook(seconds);
        if (script && script->QuitRequested()) break;
        if (stop()) break;
        world.RunFrame();
        backend.EndFrame();
        ++frames;
    }
    return frames;
}

} // namespace locura::app
