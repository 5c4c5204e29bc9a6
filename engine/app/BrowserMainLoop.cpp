#include "engine/app/BrowserMainLoop.h"

#ifdef __EMSCRIPTEN__
#include "engine/core/Log.h"

#include <emscripten.h>
#include <memory>
#include <string>

namespace locura::app {
namespace {

struct BrowserLoop {
    std::function<bool()> frame;
    std::function<void()> finish;
    long long frames = 0;
    double workMs = 0;
};

// The page reads these for its own display and for the browser test's measurements.
EM_JS(void, TellFrame, (double frames, double workMs, double frameMs), {
    var stats = Module.locuraFrames || (Module.locuraFrames = {});
    stats.frames = frames;
    stats.workMs = workMs;
    stats.lastMs = frameMs;
    if (frames == 1) {
        stats.firstFrameAt = performance.now();
        console.log("First frame drawn " + Math.round(stats.firstFrameAt) + " ms after the page opened");
    }
});

EM_JS(void, TellRunEnded, (), {
    if (Module.locuraRunEnded) Module.locuraRunEnded();
});

void OneFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    const double start = emscripten_get_now();
    if (!loop->frame()) {
        emscripten_cancel_main_loop();
        loop->finish();
        TellRunEnded();
        delete loop;
        return;
    }
    const double ms = emscripten_get_now() - start;
    loop->workMs += ms;
    TellFrame(static_cast<double>(++loop->frames), loop->workMs, ms);
}

} // namespace

void RunUnderAnimationFrame(std::function<bool()> frame, std::function<void()> finish) {
    auto* loop = new BrowserLoop{std::move(frame), std::move(finish)};
    // 0 frames a second: the browser's requestAnimationFrame paces the loop. No simulated
    // infinite loop, so Run returns and its caller's stack unwinds normally; the loop owns its state.
    emscripten_set_main_loop_arg(&OneFrame, loop, 0, 0);
}

void FlushBrowserStorage() {
    EM_ASM({
        if (typeof Module.locuraFlushStorage == "function") Module.locuraFlushStorage();
    });
}

} // namespace locura::app
#endif
