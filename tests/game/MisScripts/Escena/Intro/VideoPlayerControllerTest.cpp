/*
 * Checks a controller that plays a film on an image either from the start or when told to. Build
 * loads a scene with an image, a player and the controller, and links them only if asked. The
 * tests then call PlayVideo and StopVideo and compare the image's texture with the player's
 * target.
 */
#include "game/MisScripts/Escena/Intro/VideoPlayerController.h"

#include "engine/render/RenderTexture.h"
#include "tests/game/MisScripts/Escena/Intro/IntroFixture.h"

namespace locura::test {
namespace {

class Controller : public IntroFixture {
protected:
    VideoPlayerController* controller = nullptr;
    // Kept beside the controller so that a test can still look at the image and player when they
    // are not linked to it.
    RawImage* image = nullptr;
    VideoPlayer* player = nullptr;

    void Build(bool playOnStart, bool wired = true) {
        // The flags are copied into the scene builder, which can then run after Build's parameters
        // are gone.
        AddScene("Note", [=, this](World& w, Scene& s) {
            image = MakeImage(w, s, {200.9f, 100.2f});
            SceneObject* o = w.CreateStagedObject(s, "NotaVideo");
            player = MakePlayer(*o, "video/one.ogv");
            controller = o->AddComponent<VideoPlayerController>();
            controller->playOnStart = playOnStart;
            if (wired) {
                controller->rawImage = image;
                controller->videoPlayer = player;
            }
        });
        ASSERT_TRUE(SceneManager::LoadSceneNow("Note"));
        Play(1);
    }
};

TEST_F(Controller, PlaysAtOnceByDefaultOnATargetTheImageShows) {
    // Passes on the default of a fresh controller, so the test fails if that default stops meaning
    // play at once.
    Build(VideoPlayerController().playOnStart);
    EXPECT_TRUE(image->Enabled());
    EXPECT_TRUE(player->IsPlaying());
    auto target = player->TargetTexture();
    ASSERT_NE(target, nullptr);
    // The 200.9 by 100.2 image is cut down to whole pixels.
    EXPECT_EQ(target->Width(), 200);
    EXPECT_EQ(target->Height(), 100);
    EXPECT_EQ(image->RuntimeTexture(), target->Color());
}

TEST_F(Controller, HiddenUntilPlayedAndTheImageStaysWhenStopped) {
    Build(false);
    EXPECT_FALSE(image->Enabled()) << "hidden until played";
    EXPECT_FALSE(player->IsPlaying());
    controller->PlayVideo();
    EXPECT_TRUE(image->Enabled());
    EXPECT_TRUE(player->IsPlaying());
    // Four steps are a quarter of a second into a one-second film, so it is StopVideo that ends
    // playback, not the film.
    Play(4);
    controller->StopVideo();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(image->Enabled()) << "the image stays shown";
    // The target also survives the stop, and the image keeps showing it.
    EXPECT_EQ(image->RuntimeTexture(), player->TargetTexture()->Color());
}

TEST_F(Controller, WithoutItsReferencesItSaysSoAndDoesNothing) {
    // Both objects exist in the scene but are not linked, and the controller does not look for
    // them itself.
    Build(true, false);
    EXPECT_EQ(log.Count(LogLevel::Error, "VideoPlayerController: Start: el RawImage no está asignado"), 1) << log.Dump();
    EXPECT_FALSE(player->IsPlaying());
    controller->PlayVideo();
    controller->StopVideo();
    // One error each from the start, PlayVideo and StopVideo: unlike a one-time warning, every
    // call reports.
    EXPECT_EQ(log.Count(LogLevel::Error, "VideoPlayerController"), 3);
    EXPECT_FALSE(player->IsPlaying());
}

} // namespace
} // namespace locura::test
