/*
 * Runs a World frame by frame until a limit, a script quit, the backend or the caller's test ends
 * it. Step keeps one order: events, clocks, due script lines, hook, World, end of frame. Run only
 * repeats Step, so both share one frame count.
 */
#include "engine/app/FrameLoop.h"

#include "engine/app/ScriptRunner.h"
#include "engine/app/StartupTimes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace locura::app {

FrameLoop::FrameLoop(World& world, AppBackend& backend, InputSink sink, ScriptRunner* script, FrameLimits limits,
                     std::optional<float> fixedFrameSeconds)
    : world(world), backend(backend), sink(std::move(sink)), script(script), limits(limits),
      fixedFrameSeconds(fixedFrameSeconds) {}

bool FrameLoop::LimitReached(long long frames) const {
    // A frame limit wins: with both set, the seconds are not looked at.
    if (limits.frames) return frames >= *limits.frames;
    // Same tolerance as script times: --seconds 1 with --dt 0.05 is twenty frames.
    if (limits.seconds) return Time::RealTime() + 1e-6 >= *limits.seconds;
    return false;
}

long long FrameLoop::Run(const std::function<bool()>& stop) {
    while (Step(stop)) {
    }
    return frames;
}

bool FrameLoop::Step(const std::function<bool()>& stop) {
    if (LimitReached(frames) || stop()) return false;
    if (!backend.PumpEvents(sink)) return false;
    // Asked for even when a fixed length replaces it: ReplayBackend moves to its next recorded
    // frame in this call.
    const float measured = backend.NextFrameSeconds();
    const float seconds = fixedFrameSeconds.value_or(measured);
    world.BeginFrame(seconds);
    if (script) script->RunDue(Time::RealTime());
    if (frameHook) frameHook(seconds);
    if (script && script->QuitRequested()) return false;
    // The script or the hook may have changed the answer; a frame stopped here is not counted.
    if (stop()) return false;
    world.RunFrame();
    backend.EndFrame();
    if (++frames == 1) StartupTimes::FirstFrameShown();
    return true;
}

} // namespace locura::app
