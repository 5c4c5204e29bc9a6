/*
 * Checks fades of an image's tint, stepped frame by frame, on real time or on game time.
 * CrossFadeColor takes the target, the seconds, whether to ignore the time scale and whether to
 * move alpha; the world's ColorFadeSystem then advances the running fades.
 */
#include "engine/core/Time.h"
#include "engine/ui/ColorFade.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

namespace locura::test {
namespace {

class CrossFade : public TestWorld {
protected:
    Image* image = nullptr;
    void SetUp() override { image = Make("Imagen")->AddComponent<Image>(); }
};

TEST_F(CrossFade, RealTimeFadeRunsWhileTheGameStandsStillAndKeepsTheTintsAlpha) {
    image->tint = {1, 1, 1, 0.5f};
    Time::SetTimeScale(0);
    image->CrossFadeColor({0, 0.5f, 1, 0}, 1, true, false);
    // 30 frames make half a second, so red is halfway from 1 to 0.
    StepFrames(30);
    EXPECT_NEAR(image->tint.r, 0.5f, 0.02f) << "half a real second in";
    EXPECT_NEAR(image->tint.b, 1.0f, 1e-5f);
    EXPECT_EQ(image->tint.a, 0.5f) << "only the colour channels move";
    StepFrames(40);
    EXPECT_EQ(image->tint, glm::vec4(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(ColorFadeSystem::Of(world).RunningCount(), 0) << "a finished fade is dropped";
}

TEST_F(CrossFade, GameTimeFadeStandsStillAtScaleZeroAndUseAlphaMovesAlpha) {
    Time::SetTimeScale(0);
    image->CrossFadeColor({0, 0, 0, 0}, 1, false, true);
    StepFrames(30);
    EXPECT_EQ(image->tint, glm::vec4(1));
    Time::SetTimeScale(1);
    // One frame more than the full second, leaving room for rounding.
    StepFrames(61);
    EXPECT_EQ(image->tint, glm::vec4(0));
}

TEST_F(CrossFade, ANewFadeReplacesTheRunningOneAndZeroDurationIsImmediate) {
    image->CrossFadeColor({0, 0, 0, 1}, 2, true, false);
    StepFrames(30);
    image->CrossFadeColor({1, 0, 0, 1}, 0, true, false);
    EXPECT_EQ(image->tint, glm::vec4(1, 0, 0, 1));
    // Two seconds, enough for the first fade to have reached black had it survived.
    StepFrames(120);
    EXPECT_EQ(image->tint, glm::vec4(1, 0, 0, 1)) << "the replaced fade does not come back";
}

TEST_F(CrossFade, AFadeOnADestroyedElementIsDropped) {
    image->CrossFadeColor({0, 0, 0, 1}, 1, true, false);
    world.DestroyNow(&image->Object());
    StepFrames(3);
    EXPECT_EQ(ColorFadeSystem::Of(world).RunningCount(), 0);
}

} // namespace
} // namespace locura::test
