// Test fixture: a fresh World stepped with a fixed frame time, with its log lines captured.
#pragma once
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace locura::test {

class TestWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    LogCapture log;
    World world;

    /// Steps `frames` frames of `dt` real seconds each.
    void StepFrames(int frames, float dt = kDt) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    /// Steps frames of `dt` until at least `seconds` of real time have passed since now.
    void StepSeconds(double seconds, float dt = kDt) {
        double end = Time::RealTime() + seconds - 1e-9;
        while (Time::RealTime() < end) world.Step(dt);
    }
    /// Steps until `done()` holds, at most `maxFrames`; returns whether it held.
    template <class F>
    bool StepUntil(F done, int maxFrames = 100000, float dt = kDt) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.Step(dt);
        }
        return done();
    }
    SceneObject* Make(const std::string& name) { return world.CreateObject(name); }
};

} // namespace locura::test
