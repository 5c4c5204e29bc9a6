/*
 * Checks a component that moves a light's intensity back and forth between a low and a high value
 * and keeps a material's glow in step. A regular light turns round on reaching its target; an
 * irregular one also has a scheduled routine that picks a new target by chance. Blinking follows
 * whether the light is enabled, so the tests switch the light, step frames and read the intensity,
 * the target and the glow keyword. The random generator is seeded before each test so that the
 * chance-based checks repeat.
 */
#include "game/MisScripts/Escena/LightBlink.h"

#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace locura::test {
namespace {

class Blink : public TestWorld {
protected:
    Light* light = nullptr;
    LightBlink* blink = nullptr;
    MaterialPtr glow = std::make_shared<Material>();

    void SetUp() override {
        Random::Seed(3);
        SceneObject* lamp = Make("Lamp");
        light = lamp->AddComponent<Light>();
        // Different from both the low 0.2 and the high 1.0, so a light the component has not
        // touched can be recognised.
        light->intensity = 0.7f;
        blink = lamp->AddComponent<LightBlink>();
        blink->pointLight = light;
        blink->minIntensity = 0.2f;
        blink->maxIntensity = 1.0f;
        blink->emissiveMaterial = glow;
    }
    bool Glowing() const { return glow->IsKeywordEnabled(Material::kEmissionKeyword); }
    struct Span {
        // Starting values outside the range used here, so the first frame watched replaces both.
        float low = 9, high = -9;
        int flips = 0;
    };
    /// Lowest and highest intensity over `frames`, and how often the target changed.
    Span Watch(int frames) {
        Span span;
        float target = blink->targetIntensity;
        for (int i = 0; i < frames; ++i) {
            StepFrames(1);
            span.low = std::min(span.low, light->intensity);
            span.high = std::max(span.high, light->intensity);
            // Adds 1 when the target differs from the previous frame's. Two changes within a
            // single frame that end on the same value would go unseen.
            span.flips += blink->targetIntensity != target;
            target = blink->targetIntensity;
        }
        return span;
    }
};

TEST_F(Blink, ARegularLightPulsesBetweenItsTwoIntensitiesAndGlowsWhileItShines) {
    StepFrames(1);
    EXPECT_TRUE(blink->isBlinking);
    // Starting sets the light to its low and aims at the high, so after one frame it is just above
    // 0.2 and no longer near 0.7.
    EXPECT_FLOAT_EQ(blink->targetIntensity, 1.0f);
    EXPECT_GT(light->intensity, 0.2f);
    EXPECT_LT(light->intensity, 0.3f) << "one fifth of the way on the first frame at speed 5";
    Span span = Watch(600);
    EXPECT_GE(span.low, 0.2f);
    EXPECT_LE(span.high, 1.0f);
    EXPECT_LT(span.low, 0.22f);
    EXPECT_GT(span.high, 0.98f);
    // Six changes of target are three full pulses up and down.
    EXPECT_GE(span.flips, 6) << "ten seconds hold several pulses";
    EXPECT_TRUE(Glowing()) << "a low intensity above 0 keeps the glow on";
}

TEST_F(Blink, ALightSwitchedOffStopsAtItsLowAndSwitchedOnStartsAgain) {
    StepFrames(30);
    light->SetEnabled(false);
    StepFrames(1);
    EXPECT_FALSE(blink->isBlinking);
    // Stopping puts the light at its low wherever the pulse had got to, and the next 30 frames
    // must not move it.
    EXPECT_FLOAT_EQ(light->intensity, 0.2f);
    EXPECT_FALSE(Glowing());
    StepFrames(30);
    EXPECT_FLOAT_EQ(light->intensity, 0.2f);

    light->SetEnabled(true);
    StepFrames(1);
    EXPECT_TRUE(blink->isBlinking);
    EXPECT_FLOAT_EQ(blink->targetIntensity, 1.0f);
    EXPECT_GT(light->intensity, 0.2f);
    EXPECT_TRUE(Glowing());
}

TEST_F(Blink, ALightOffAtTheStartIsLeftAloneUntilItIsSwitchedOn) {
    light->SetEnabled(false);
    StepFrames(60);
    // Unlike a light switched off while blinking, this one had not started, so nothing is stopped
    // and its own 0.7 stays.
    EXPECT_FLOAT_EQ(light->intensity, 0.7f);
    EXPECT_FALSE(Glowing());
    light->SetEnabled(true);
    Span span = Watch(300);
    EXPECT_TRUE(blink->isBlinking);
    EXPECT_GT(span.flips, 0);
    EXPECT_TRUE(Glowing());
}

TEST_F(Blink, TheCoinSendsTheTargetHighAboutHalfTheTime) {
    StepFrames(1);
    int high = 0;
    for (int i = 0; i < 1000; ++i) {
        blink->ChangeIntensityRandomly();
        ASSERT_TRUE(blink->targetIntensity == 0.2f || blink->targetIntensity == 1.0f);
        high += blink->targetIntensity == 1.0f;
    }
    // For a fair coin 1000 draws average 500 with a standard deviation of about 16, so these
    // limits sit more than four deviations away on either side.
    EXPECT_GT(high, 430);
    EXPECT_LT(high, 570);
}

TEST_F(Blink, AnIrregularLightTurnsBackMidwayAndEveryRestartAddsASchedule) {
    blink->irregularBlinking = true;
    StepFrames(1);
    EXPECT_EQ(blink->RunningRoutineCount(), 1);
    // A regular pulse changes its target only on arrival; the coin also does it midway.
    int midwayTurns = 0;
    // 1800 frames are thirty seconds, long enough for the routine to change the target midway at
    // least once.
    for (int i = 0; i < 60 * 30; ++i) {
        const float target = blink->targetIntensity;
        const float before = blink->currentIntensity;
        StepFrames(1);
        // The intensity is read before the step. A gap above 0.05 is five times the 0.01 that
        // counts as arrival, so such a turn comes from the coin.
        if (blink->targetIntensity != target && std::fabs(before - target) > 0.05f) ++midwayTurns;
    }
    EXPECT_GT(midwayTurns, 0);

    light->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(blink->RunningRoutineCount(), 1) << "stopping does not cancel the schedule";
    light->SetEnabled(true);
    StepFrames(1);
    // The old routine is still running when the restart adds its own, so a light switched off and
    // on repeatedly gathers one more each time.
    EXPECT_EQ(blink->RunningRoutineCount(), 2);
}

TEST_F(Blink, ARegularLightOnlyTurnsOnArrival) {
    StepFrames(1);
    for (int i = 0; i < 60 * 10; ++i) {
        const float target = blink->targetIntensity;
        StepFrames(1);
        if (blink->targetIntensity == target) continue;
        // The intensity is compared with the old target, the one just reached, because the new one
        // is already at the other end.
        ASSERT_LT(std::fabs(blink->currentIntensity - target), 0.01f) << i;
    }
}

TEST_F(Blink, TheOperationsCanBeCalledFromEvents) {
    // Has to be cleared before the first frame, when the component would otherwise start by
    // itself.
    blink->startBlinkingOnAwake = false;
    StepFrames(10);
    EXPECT_FALSE(blink->isBlinking);
    EXPECT_FLOAT_EQ(light->intensity, 0.7f) << "untouched until started";
    blink->StartRegularBlinking();
    StepFrames(1);
    // Starting drops the light from 0.7 to 0.2 first, so one frame of climbing still leaves it
    // below where it was.
    EXPECT_LT(light->intensity, 0.7f) << "it glides from its low towards the high";
    blink->StopBlinking();
    EXPECT_FLOAT_EQ(light->intensity, 0.2f);
    EXPECT_FALSE(Glowing());
    // Also works on a stopped light, where it still picks one of the two targets.
    blink->ChangeIntensityRandomly();
    EXPECT_TRUE(blink->targetIntensity == 0.2f || blink->targetIntensity == 1.0f);
}

} // namespace
} // namespace locura::test
