// The fade overlay's controller as shipped in the content folder: the timings the screen fade
// relies on (it loads the next scene 2.3 s after a fade-out request, 3 s after a long one).
#include "engine/anim/Animator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

namespace locura::test {
namespace {

class ScreenFadeController : public TestWorld {
protected:
    Animator* fade = nullptr;

    void SetUp() override {
        SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
        AnimatorController::ClearCache();
        fade = Make("Fade")->AddComponent<Animator>();
        // The image whose alpha the clips fade, as in the overlay prefab.
        SceneObject* overlay = Make("Overlay");
        overlay->SetParent(&fade->Object(), false);
        overlay->AddComponent<Image>();
        fade->SetControllerAsset(AssetRef{"anim/ScreenFade.controller.json"});
        ASSERT_TRUE(fade->Controller()) << log.Dump();
        fade->SetBool("FadeIn", true);  // as the overlay does when it is created
        StepSeconds(1.5);
    }
    void TearDown() override {
        AnimatorController::ClearCache();
        SceneManager::SetContentDir("");
    }
    AnimatorStateInfo Info() const { return fade->GetCurrentStateInfo(0); }
    /// Steps the frame in which a request made now takes effect; returns its clock.
    double Request(const char* parameter) {
        fade->SetBool(parameter, true);
        StepFrames(1);
        return Time::Clock();
    }
    /// Steps until the state has played through once; returns the clock then.
    double PlayedThrough(const char* state) {
        EXPECT_TRUE(StepUntil([&] { return Info().name == state && Info().normalizedTime >= 1.0f; }, 600));
        return Time::Clock();
    }
};

TEST_F(ScreenFadeController, OpensWithTheFadeIn) {
    EXPECT_EQ(log.Count(LogLevel::Warn, "Animator"), 0) << log.Dump();
    for (const char* p : {"FadeIn", "FadeOut", "FadeOutLargo"}) EXPECT_TRUE(fade->HasParameter(p)) << p;
    EXPECT_EQ(Info().name, "FadeIn");
    EXPECT_NEAR(Info().length, 1.0f, 0.25f);
    EXPECT_GT(Info().normalizedTime, 1.0f) << "uncovered and holding after its pass";
}

TEST_F(ScreenFadeController, FadeOutPlaysThroughInTwoSecondsAndStays) {
    double requested = Request("FadeOut");
    EXPECT_EQ(Info().name, "FadeOut");
    EXPECT_FLOAT_EQ(Info().length, 2.0f);
    EXPECT_NEAR(PlayedThrough("FadeOut") - requested, 2.0, 1e-4);
    StepSeconds(3);
    EXPECT_EQ(Info().name, "FadeOut") << "\"FadeIn\" still true does not bring the picture back";
    EXPECT_GT(Info().normalizedTime, 2.4f);
}

TEST_F(ScreenFadeController, LongFadeOutPlaysThroughWithinThreeSeconds) {
    double requested = Request("FadeOutLargo");
    EXPECT_EQ(Info().name, "FadeOutLargo");
    EXPECT_FLOAT_EQ(Info().length, 2.8f);
    EXPECT_NEAR(PlayedThrough("FadeOutLargo") - requested, 2.8, 1e-4);
    Request("FadeOut");
    EXPECT_EQ(Info().name, "FadeOutLargo") << "a later fade-out does not restart an uncovered fade";
}

TEST_F(ScreenFadeController, ClearingFadeOutWithFadeInSetFadesBackIn) {
    Request("FadeOut");
    StepSeconds(0.5);
    fade->SetBool("FadeOut", false);
    StepFrames(1);
    EXPECT_EQ(Info().name, "FadeIn");
    EXPECT_FLOAT_EQ(Info().normalizedTime, 0.0f);
}

} // namespace
} // namespace locura::test
