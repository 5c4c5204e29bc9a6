// The backend without a window: every frame covers the same fixed real time. Unpaced (the
// --headless mode) it runs as fast as the CPU allows; paced, it sleeps so frames keep to the
// wall clock, for a person watching a run that has no window yet.
#pragma once
#include "engine/app/AppBackend.h"

#include <chrono>

namespace locura::app {

class HeadlessBackend final : public AppBackend {
public:
    HeadlessBackend(float frameSeconds, bool paced);

    float NextFrameSeconds() override { return frameSeconds; }
    bool PumpEvents(const InputSink&) override { return true; }
    void EndFrame() override;

private:
    float frameSeconds;
    bool paced;
    long long framesDone = 0;
    std::chrono::steady_clock::time_point start;
};

} // namespace locura::app
