/*
 * Checks a component that shows a film on an image through a render target and, when the film
 * ends, asks the fade overlay to change scene. Each test describes a scene in an IntroSetup and
 * hands it to Build, which registers the scenes, loads "Intro" and steps one frame. The tests then
 * advance in fixed steps of a sixteenth of a second and read the outcome from the active scene,
 * the log and the render target.
 */
#include "game/MisScripts/Escena/Intro/IntroVideoPlayer.h"

#include "engine/render/RenderTexture.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "tests/game/MisScripts/Escena/Intro/IntroFixture.h"

#include <optional>

namespace locura::test {
namespace {

// The defaults describe a complete, working scene, so a test changes just the parts it is about.
struct IntroSetup {
    std::string film = "video/one.ogv";
    bool withImage = true;
    bool withPlayer = true;
    bool looping = false;
    bool withFade = true;
    // Left empty, the component keeps its own default, which lets the first test check that
    // default.
    std::optional<bool> isNotUseForChange;
    // Fractional on purpose: the target must come out in whole pixels, 320 by 180.
    glm::vec2 imageSize{320.7f, 180.9f};
};

class Intro : public IntroFixture {
protected:
    IntroVideoPlayer* intro = nullptr;

    // May be called several times in one test. Each call loads the scene again and replaces intro,
    // so pointers kept from an earlier round must not be used.
    void Build(const IntroSetup& setup) {
        AddScene("Quelva");
        // The setup is captured by value because the scene builder is stored and outlives the
        // caller's reference.
        AddScene("Intro", [this, setup](World& w, Scene& s) {
            if (setup.withFade) w.CreateStagedObject(s, "Fade")->AddComponent<ScreenFade>();
            RawImage* image = MakeImage(w, s, setup.imageSize);
            SceneObject* o = w.CreateStagedObject(s, "IntroVideo");
            if (setup.withPlayer) MakePlayer(*o, setup.film)->isLooping = setup.looping;
            intro = o->AddComponent<IntroVideoPlayer>();
            if (setup.withImage) intro->rawImage = image;
            if (setup.isNotUseForChange) intro->isNotUseForChange = *setup.isNotUseForChange;
        });
        // A failed ASSERT here returns from Build only; the calling test carries on.
        ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
        Play(1);
    }
    // Build does not assign videoPlayer, so this returns the player the component found for
    // itself.
    VideoPlayer* Player() { return intro->videoPlayer.Get(); }
};

TEST_F(Intro, WithItsDefaultsTheEndOfTheFilmLoadsQuelvaAfterTheFade) {
    Build({});
    EXPECT_EQ(intro->sceneName, "Quelva");
    EXPECT_FALSE(intro->isNotUseForChange);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(Player()->IsPlaying());
    // The limit of 100 frames is 6.25 seconds, ample for a one-second film.
    ASSERT_TRUE(StepUntil([&] { return !Player()->IsPlaying(); }, 100, kStep));
    const double ended = Time::Clock();
    EXPECT_DOUBLE_EQ(ended, 1.0) << "the film is one second long";
    ASSERT_TRUE(StepUntil([&] { return SceneManager::ActiveSceneName() == "Quelva"; }, 200, kStep)) << log.Dump();
    // The change can only land on a frame boundary, hence a tolerance of one step.
    EXPECT_NEAR(ClockOf("Scene loaded: Quelva") - ended, ScreenFade::kFadeOutDelay, kStep);
    EXPECT_EQ(log.Count("Cambiando a la escena: Quelva"), 1);
}

TEST_F(Intro, ShowsTheFilmThroughATargetTheSizeOfTheImage) {
    struct Case {
        glm::vec2 size;
        int width, height;
    };
    // Sizes are cut down to whole pixels and then raised to at least 1: 320.7 gives 320, 0 gives
    // 1, and 0.5 is cut to 0 and so also gives 1.
    for (const Case& c : {Case{{320.7f, 180.9f}, 320, 180}, Case{{0, 0}, 1, 1}, Case{{0.5f, 64}, 1, 64}}) {
        IntroSetup setup;
        setup.imageSize = c.size;
        Build(setup);
        ASSERT_NE(intro->renderTexture, nullptr);
        EXPECT_EQ(intro->renderTexture->Width(), c.width) << c.size.x;
        EXPECT_EQ(intro->renderTexture->Height(), c.height) << c.size.y;
        EXPECT_EQ(intro->renderTexture->Depth(), 0);
        RawImage* image = intro->rawImage.Get();
        EXPECT_EQ(image->RuntimeTexture(), intro->renderTexture->Color());
        EXPECT_EQ(Player()->OutputTexture(), intro->renderTexture->Color()) << "the player draws into it";
        EXPECT_EQ(Player()->renderMode, VideoRenderMode::RenderTexture);

        // A weak pointer does not keep the texture alive, so its expiry proves that neither the
        // image nor the player still holds it.
        std::weak_ptr<const Texture> shown = intro->renderTexture->Color();
        // The image sits on a different object, so it outlives the component and can be checked
        // for a cleared texture.
        world.DestroyNow(&intro->Object());
        StepFrames(1);
        EXPECT_TRUE(shown.expired()) << "the target goes with its component";
        EXPECT_EQ(image->RuntimeTexture(), nullptr);
    }
}

TEST_F(Intro, NothingChangesWhenTheFilmIsNotForChangingScene) {
    IntroSetup setup;
    setup.isNotUseForChange = true;
    Build(setup);
    // 96 steps are six seconds, well past the end of the film.
    Play(16 * 6);
    EXPECT_FALSE(Player()->IsPlaying());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Intro");
    EXPECT_FALSE(log.Contains("Cambiando a la escena"));
}

TEST_F(Intro, WithoutAFadeOverlayTheEndSaysSoOnceAndTheSceneStays) {
    IntroSetup setup;
    setup.withFade = false;
    // Looping makes the film end again and again; 48 steps give it three ends, so a message
    // written at each end would be counted three times.
    setup.looping = true;
    Build(setup);
    Play(16 * 3);
    EXPECT_EQ(log.Count(LogLevel::Error, "IntroVideoPlayer: no hay ScreenFade en la escena; no se cambia a Quelva"), 1)
        << "said once, though the looping film ends three times";
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Intro");
}

TEST_F(Intro, WithoutImageOrPlayerItSaysSoAndStays) {
    struct Case {
        bool image, player;
        const char* says;
    };
    // With both missing, the image is reported and the player is not: the first failed check ends
    // the start.
    for (const Case& c : {Case{false, true, "IntroVideoPlayer: el RawImage no está asignado"},
                          Case{true, false, "IntroVideoPlayer: el VideoPlayer no está asignado"},
                          Case{false, false, "IntroVideoPlayer: el RawImage no está asignado"}}) {
        // Without this, errors from the previous case would add to the counts.
        log.Clear();
        IntroSetup setup;
        setup.withImage = c.image;
        setup.withPlayer = c.player;
        Build(setup);
        // One error in total and one with the expected text, so together they rule out a second,
        // different complaint.
        EXPECT_EQ(log.Count(LogLevel::Error, "IntroVideoPlayer"), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Error, c.says), 1) << log.Dump();
        Play(16 * 5);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Intro");
        // No target is created when either part is missing.
        EXPECT_EQ(intro->renderTexture, nullptr);
    }
}

TEST_F(Intro, ALoopingFilmStartsTheFadeOnceAndAMissingFilmCountsAsEnded) {
    struct Case {
        const char* film;
        bool looping;
        int errors;
    };
    // The good film loops without an error. The absent file and the unreadable one each log one
    // error naming the film, and both still lead to Quelva, so a bad film cannot strand the player
    // in the intro.
    for (const Case& c : {Case{"video/one.ogv", true, 0}, Case{"video/missing.ogv", false, 1},
                          Case{"video/broken.ogv", true, 1}}) {
        log.Clear();
        IntroSetup setup;
        setup.film = c.film;
        setup.looping = c.looping;
        Build(setup);
        ASSERT_TRUE(StepUntil([&] { return SceneManager::ActiveSceneName() == "Quelva"; }, 200, kStep)) << c.film;
        EXPECT_EQ(log.Count("Cambiando a la escena: Quelva"), 1) << c.film;
        EXPECT_EQ(log.Count(LogLevel::Error, c.film), c.errors) << log.Dump();
    }
}

} // namespace
} // namespace locura::test
