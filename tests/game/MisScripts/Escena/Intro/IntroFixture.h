// Shared by the intro film tests: a content folder holding a one-second test film (and a
// broken one), and a built-in scene with an image element of a given size.
#pragma once
#include "engine/core/SceneManager.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/media/FilmTestSupport.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {

class IntroFixture : public SoundFixture {
protected:
    // Adds up exactly in binary, so the one-second film ends on frame 16.
    static constexpr float kStep = 0.0625f;
    std::filesystem::path contentDir;

    void SetUp() override {
        SoundFixture::SetUp();
        contentDir = dataDir / "content";
        WriteBytes(contentDir / "video/one.ogv", MakeTestFilm({.frames = 24, .fps = 24}));
        WriteBytes(contentDir / "video/broken.ogv", {'n', 'o', 'p', 'e'});
        SceneManager::SetContentDir(contentDir.string());
        VideoPlayer::SetClock(VideoClock::Game);
    }
    void TearDown() override {
        SceneManager::SetContentDir("");
        SoundFixture::TearDown();
    }
    void Play(int frames) { StepFrames(frames, kStep); }

    /// An image element `size` big, laid out against the whole screen.
    static RawImage* MakeImage(World& w, Scene& s, glm::vec2 size) {
        SceneObject* o = w.CreateStagedObject(s, "Pantalla");
        o->AddComponent<RectTransform>()->sizeDelta = size;
        return o->AddComponent<RawImage>();
    }
    static VideoPlayer* MakePlayer(SceneObject& o, const std::string& film) {
        o.AddComponent<AudioSource>()->playOnAwake = false;
        VideoPlayer* player = o.AddComponent<VideoPlayer>();
        player->clip.path = film;
        return player;
    }
};

} // namespace locura::test
