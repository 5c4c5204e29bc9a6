/*
 * Drives a VideoPlayer frame by frame with one-second films written to a temporary content folder,
 * and checks its clock, its picture, its sound and its end event. Play opens the clip and shows
 * the first picture at once; each stepped frame then moves the time on, and reaching the length
 * raises the end event. The picture is read back from the output texture and the sound is followed
 * through the AudioSource on the same object. The clock, time scale, content folder and clip cache
 * are shared by the whole process, so the fixture resets them between tests.
 */
#include "engine/media/VideoPlayer.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/engine/media/FilmTestSupport.h"
#include "tests/support/TestWorld.h"

#include <random>

namespace locura::test {
namespace {

// Adds up exactly in binary, so a one-second film ends on frame 16.
constexpr float kStep = 0.0625f;

// A player with its own source and a film of 24 pictures. `ends` counts how often loopPointReached
// was raised, for looping and plain playback alike.
class VideoPlayerTest : public TestWorld {
protected:
    std::filesystem::path contentDir;
    VideoPlayer* player = nullptr;
    AudioSource* source = nullptr;
    int ends = 0;

    void SetUp() override {
        std::random_device rd;
        // A random folder name keeps test processes running at the same time from writing to or
        // deleting each other's films.
        contentDir = std::filesystem::temp_directory_path() / ("locura-video-" + std::to_string(rd()) + std::to_string(rd()));
        WriteBytes(contentDir / "video/second.ogv", MakeTestFilm({.frames = 24, .fps = 24}));
        // Exists on disk but holds plain text, so it fails when opened as a film and not when
        // looked up.
        WriteBytes(contentDir / "video/broken.ogv", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'm'});
        SceneManager::SetContentDir(contentDir.string());
        Audio::ResetSettings();
        VideoPlayer::SetClock(VideoClock::Game);
        SceneObject* o = Make("Video");
        source = o->AddComponent<AudioSource>();
        // The player alone should start the sound; otherwise the counts of started sounds would be
        // off.
        source->playOnAwake = false;
        player = o->AddComponent<VideoPlayer>();
        player->clip.path = "video/second.ogv";
        player->loopPointReached.AddListener(*player, [this] { ++ends; });
    }
    void TearDown() override {
        VideoPlayer::SetClock(VideoClock::Game);
        Time::SetTimeScale(1);
        AudioClip::ClearCache();
        SceneManager::SetContentDir("");
        // With an error code, remove_all does not throw if a file cannot be deleted, so cleaning
        // up does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(contentDir, ec);
    }
    // Sixteen frames make one second of film.
    void Play(int frames) { StepFrames(frames, kStep); }
    SoundEventRecorder& Events() { return AudioSystem::Of(world).Events(); }
    // Needs an output texture; calling this before one exists would dereference null.
    int Grey(int x, int y) const { return player->OutputTexture()->Pixels().At(x, y)[0]; }
};

TEST_F(VideoPlayerTest, PlaysOnGameTimeWithItsSoundAndEndsOnce) {
    // Asked before Play, so the length has to be available without playback having begun.
    EXPECT_DOUBLE_EQ(player->Length(), 1.0);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->Frame(), 0);
    ASSERT_NE(player->OutputTexture(), nullptr);
    EXPECT_EQ(player->OutputTexture()->Width(), 64);
    EXPECT_NEAR(Grey(32, 40), FilmGrey(0), 6);

    // 15 steps of 0.0625 s give 0.9375 s, and 0.9375 * 24 = 22.5, which is picture 22. The
    // sixteenth step below lands exactly on the length and ends the film.
    Play(15);
    EXPECT_DOUBLE_EQ(player->Time(), 0.9375);
    EXPECT_EQ(player->Frame(), 22);
    EXPECT_NEAR(Grey(32, 40), FilmGrey(22), 6);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(source->IsPlaying());

    Play(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Frame(), 23) << "the last picture stays";
    Play(20);
    EXPECT_EQ(ends, 1) << "ended once";
    EXPECT_EQ(Events().Count(SoundEventKind::Started), 1);
}

TEST_F(VideoPlayerTest, PauseHoldsPictureAndSoundAndStopGoesBackToTheStart) {
    player->Play();
    Play(4);
    player->Pause();
    EXPECT_TRUE(player->IsPaused());
    EXPECT_FALSE(source->IsPlaying()) << "the sound is held with the picture";
    const int frame = player->Frame();
    // Eight frames pass while paused and must add nothing: the time stays at the 0.25 s reached by
    // the first four.
    Play(8);
    EXPECT_DOUBLE_EQ(player->Time(), 0.25);
    EXPECT_EQ(player->Frame(), frame);

    player->Play();
    EXPECT_TRUE(source->IsPlaying());
    Play(4);
    EXPECT_DOUBLE_EQ(player->Time(), 0.5) << "goes on from where it was";

    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Time(), 0.0);
    Play(1);
    EXPECT_FALSE(source->IsPlaying());
    Play(20);
    EXPECT_EQ(ends, 0) << "a stopped film does not end";

    player->Play();
    Play(16);
    EXPECT_EQ(ends, 1) << "played again from the start: a whole second";
}

TEST_F(VideoPlayerTest, SwitchedOffItStopsAndLetsGoOfItsFilmAndPlaysAgainOnceBack) {
    player->Play();
    Play(4);
    ASSERT_TRUE(source->IsPlaying());
    ASSERT_NE(source->clip, nullptr) << "the film's sound";
    // Deactivating the object both stops playback and closes the film, which is more than Stop
    // does. No end event is raised for it.
    player->Object().SetActive(false);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(player->Frame(), -1) << "the film is closed";
    EXPECT_EQ(source->clip, nullptr) << "its decoded sound goes with it";
    EXPECT_EQ(ends, 0) << "switched off is not an end";

    player->Object().SetActive(true);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->Frame(), 0) << "opened again, from the start";
    Play(16);
    EXPECT_EQ(ends, 1);
}

TEST_F(VideoPlayerTest, ALoopingFilmEndsAtEveryPassAndPlaysOn) {
    player->isLooping = true;
    player->Play();
    // 48 frames are exactly three seconds, so the third pass ends on the last of them and the time
    // is back at 0. The sound has started four times by then: once from Play and once after each
    // of the three ends.
    Play(48);
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Time(), 0.0);
    EXPECT_EQ(Events().Count(SoundEventKind::Started), 4) << "the sound starts again with each pass";
}

TEST_F(VideoPlayerTest, KeepsGameTimeOrRealTimeAndHoldsWhileTheAppIsAway) {
    struct Case {
        const char* what;
        VideoClock clock;
        float timeScale;
        bool away;
        double expected;
    };
    // Eight frames are 0.5 s. Time scale 0 freezes the game clock but not the real one, while a
    // paused audio device holds the film on either clock.
    const Case cases[] = {
        {"game time", VideoClock::Game, 1, false, 0.5},
        {"game time, time scale 0", VideoClock::Game, 0, false, 0.0},
        {"real time, time scale 0", VideoClock::Real, 0, false, 0.5},
        {"game time, app away", VideoClock::Game, 1, true, 0.0},
        {"real time, app away", VideoClock::Real, 1, true, 0.0},
    };
    for (const Case& c : cases) {
        VideoPlayer::SetClock(c.clock);
        Time::SetTimeScale(c.timeScale);
        AudioSystem::Of(world).SetDevicePaused(c.away);
        // Takes the time back to 0, so that each case measures its own eight frames.
        player->Stop();
        player->Play();
        Play(8);
        EXPECT_DOUBLE_EQ(player->Time(), c.expected) << c.what;
        AudioSystem::Of(world).SetDevicePaused(false);
    }
}

TEST_F(VideoPlayerTest, AFilmThatCannotPlayLogsOneErrorAndCountsAsEnded) {
    struct Case {
        const char* path;
        const char* named;
    };
    for (const Case& c : {Case{"video/missing.ogv", "video/missing.ogv"}, Case{"video/broken.ogv", "video/broken.ogv"},
                          Case{"", "no film"}}) {
        // The same player goes through all three paths, so the log and the counter are cleared to
        // look at each clip alone. A new path must log its error even though the one before it
        // failed too.
        log.Clear();
        ends = 0;
        player->clip.path = c.path;
        // Whoever waits for the end event must not be left hanging by a bad film, so a failure
        // counts as an end. It is raised on the next frame, after Play has returned.
        player->Play();
        EXPECT_FALSE(player->IsPlaying()) << c.path;
        EXPECT_EQ(ends, 0) << "the end comes on the next frame, not inside Play";
        Play(1);
        EXPECT_EQ(ends, 1) << c.path;
        EXPECT_EQ(log.Count(LogLevel::Error, c.named), 1) << log.Dump();

        player->Play();
        Play(3);
        EXPECT_EQ(ends, 2) << "every attempt ends: " << c.path;
        EXPECT_EQ(log.Count(LogLevel::Error, "VideoPlayer"), 1) << "a clip's failure is said once";
        EXPECT_DOUBLE_EQ(player->Length(), 0.0);
    }
}

TEST_F(VideoPlayerTest, AClipChangedWhilePlayingToOneThatCannotOpenEndsThePlayback) {
    player->Play();
    Play(2);
    player->clip.path = "video/broken.ogv";
    // Asking for the length already tries the new clip and fails. The frame that follows ends the
    // playback without logging the error a second time.
    EXPECT_DOUBLE_EQ(player->Length(), 0.0);
    Play(1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "video/broken.ogv"), 1);
}

TEST_F(VideoPlayerTest, PicturesGoIntoTheTargetAtItsSizeAndTheOwnTextureGoesWithThePlayer) {
    // The test holds the only owning pointer to the target. The player must not keep it alive, as
    // the reset further down shows.
    auto target = std::make_shared<RenderTexture>(100, 50);
    player->SetTargetTexture(target);
    player->Play();
    ASSERT_TRUE(target->IsCreated());
    EXPECT_EQ(player->OutputTexture(), target->Color());
    EXPECT_EQ(target->Color()->Width(), 100);
    EXPECT_EQ(target->Color()->Height(), 50);
    EXPECT_GT(target->Color()->Pixels().At(50, 2)[0], 240);
    const uint64_t version = target->Color()->Version();
    // One step is 0.0625 * 24 = 1.5 pictures, enough to go from picture 0 to 1 and so raise the
    // texture's version.
    Play(1);
    EXPECT_GT(target->Color()->Version(), version) << "a new picture reached the target";

    target.reset();  // its owner let it go: the player falls back on a texture of its own
    Play(2);
    // Held weakly so that the test itself does not keep the texture alive when the player is
    // destroyed.
    std::weak_ptr<const Texture> own = player->OutputTexture();
    ASSERT_FALSE(own.expired());
    EXPECT_EQ(own.lock()->Width(), 64);
    // The fixture's `player` and `source` go with the object, so nothing after this point may use
    // them.
    world.DestroyNow(&player->Object());
    StepFrames(1);
    EXPECT_TRUE(own.expired()) << "the player's texture is freed with it";
}

TEST_F(VideoPlayerTest, PlayOnAwakeStartsOnTheFirstFrame) {
    SceneObject* o = Make("Auto");
    auto* autoPlayer = o->AddComponent<VideoPlayer>();
    autoPlayer->clip.path = "video/second.ogv";
    // Set after AddComponent, which works because the flag is looked at on the first frame and not
    // when the component is added.
    autoPlayer->playOnAwake = true;
    EXPECT_FALSE(autoPlayer->IsPlaying());
    Play(1);
    EXPECT_TRUE(autoPlayer->IsPlaying());
    ASSERT_NE(o->GetComponent<AudioSource>(), nullptr) << "a source is added for the film's sound";
    EXPECT_TRUE(o->GetComponent<AudioSource>()->IsPlaying());
}

} // namespace
} // namespace locura::test
