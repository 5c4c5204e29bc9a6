// The shipped fade overlay prefab: its clips drive the overlay image's alpha, and the image
// never takes a finger from the controls beneath it.
#include "engine/anim/AnimatorController.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "tests/support/TestWorld.h"

namespace locura::test {
namespace {

class FadeOverlay : public TestWorld {
protected:
    Image* overlay = nullptr;

    void SetUp() override {
        SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
        std::string error;
        // Builds the prefab with the animator and image it ships with, so the alpha read below
        // comes from the real clips.
        SceneObject* root = SceneFile::Instantiate("prefabs/ScreenFade", LOCURA_CONTENT_DIR, world, nullptr, error);
        ASSERT_NE(root, nullptr) << error;
        overlay = root->GetComponentInChildren<Image>();
        ASSERT_NE(overlay, nullptr);
    }
    void TearDown() override {
        // The controller cache is static and outlives the world, so it is emptied for the tests
        // that follow.
        AnimatorController::ClearCache();
        SceneManager::SetContentDir("");
    }
    float Alpha() const { return overlay->color.a; }
};

TEST_F(FadeOverlay, TheClipsFadeTheImageInAndOut) {
    StepFrames(1);
    EXPECT_NEAR(Alpha(), 1, 0.03f) << "covered as the scene opens";
    // The opening clip lasts 1 s: halfway through, alpha is about 1 - 0.5 = 0.5, and at 1.1 s it
    // has ended at 0.
    StepSeconds(0.5);
    EXPECT_NEAR(Alpha(), 0.5f, 0.03f);
    StepSeconds(0.6);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warn, ""), 0) << log.Dump();

    // The steps add up to 2.1 s, past the 2 s clip but short of the 2.3 s load delay, so the
    // unknown scene is not requested yet.
    ScreenFade::Instance()->FadeOut("Nowhere");
    StepSeconds(1);
    EXPECT_NEAR(Alpha(), 0.5f, 0.03f);
    StepSeconds(1.1);
    EXPECT_EQ(Alpha(), 1) << "ends covered";
}

TEST_F(FadeOverlay, TheLongFadeOutTakesItsWholeClip) {
    StepSeconds(1.2);
    ScreenFade::Instance()->FadeOutLargo("Nowhere");
    // Half of the 2.8 s clip. The next step ends at 2.9 s, after the clip and before the load at 3
    // s.
    StepSeconds(1.4);
    EXPECT_NEAR(Alpha(), 0.5f, 0.03f);
    StepSeconds(1.5);
    EXPECT_EQ(Alpha(), 1);
}

TEST_F(FadeOverlay, TheImageCatchesNoPointer) {
    // One frame in, the image still covers the picture, so a null hit shows it lets pointers
    // through even when opaque.
    StepFrames(1);
    ASSERT_NE(EventSystem::Current(), nullptr);
    EXPECT_EQ(EventSystem::Current()->Raycast({960, 540}), nullptr);
}

} // namespace
} // namespace locura::test
