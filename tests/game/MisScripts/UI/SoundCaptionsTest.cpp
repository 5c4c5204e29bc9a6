/*
 * Checks which sounds get a caption, what the line says and how long it stays. Each test stores
 * its settings first, builds the captions interface, then plays clips from sources placed relative
 * to a turned listener and reads both the lines and the log. A caption's side comes from the
 * source's direction in the listener's view, or from its pan when the sound is not positional, and
 * its loudness word from distance or volume. Settings and language live in preferences and class
 * state shared by the whole process, so they are reset before and after each test.
 */
#include "game/MisScripts/UI/SoundCaptions.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/menu/GameSettings.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

// The shipped caption table, a listener turned 90 degrees (so world axes are not the view's),
// the captions on their own text and backdrop, and sounds placed around the listener.
class Captions : public SoundFixture {
protected:
    Transform* ears = nullptr;
    SoundCaptions* captions = nullptr;
    Text* text = nullptr;
    SceneObject* backdrop = nullptr;

    void SetUp() override {
        SoundFixture::SetUp();
        Prefs::ResetForTests();
        MiGameManager::ResetClassState();
        SceneManager::SetContentDir(LOCURA_SOURCE_DIR "/content");
        SceneObject* camera = Make("Camara");
        // Away from the origin as well as turned, so a side or distance measured from the world's
        // origin would give wrong captions.
        camera->GetTransform().SetPosition({2, 1, 3});
        camera->GetTransform().SetEulerAngles({0, 90, 0});
        camera->AddComponent<AudioListener>();
        ears = &camera->GetTransform();
    }
    void TearDown() override {
        MiGameManager::ResetClassState();
        Prefs::ResetForTests();
        SoundFixture::TearDown();
    }
    void MakeCaptions() {
        // Built inactive so that the text and backdrop are assigned before the component starts.
        // The text sits on the backdrop object itself, so hiding the backdrop hides both.
        SceneObject* ui = MakeInactive("Subtitulos");
        backdrop = Make("Fondo");
        backdrop->SetParent(ui);
        text = backdrop->AddComponent<Text>();
        captions = ui->AddComponent<SoundCaptions>();
        captions->captionText.Reset(text);
        captions->background.Reset(backdrop);
        ui->SetActive(true);
        StepFrames(1);
    }
    /// A positional source `metres` away along `direction` (in the listener's own axes).
    AudioSource* Around(const std::string& clip, glm::vec2 direction, float metres, bool loop = false) {
        SceneObject* o = MakeInactive("Fuente " + clip);
        // The direction is not normalised, so the real distance can be slightly larger: {1, 0.2}
        // at 8 m ends up about 8.16 m away.
        const glm::vec3 along = ears->Right() * direction.x + ears->Forward() * direction.y;
        o->GetTransform().SetPosition(ears->Position() + along * metres);
        AudioSource* s = o->AddComponent<AudioSource>();
        // Nothing may sound when the object is activated; a caption should come from the test's
        // own Play call.
        s->playOnAwake = false;
        s->spatialBlend = 1;
        s->loop = loop;
        s->clip = SineClip(clip, 0.5);
        o->SetActive(true);
        return s;
    }
    static void MuteEffects() { GameSettings::SetFlag(GameSettings::kMuteSfx, true); }
};

TEST_F(Captions, WithTheEffectsMutedEachCueShowsWhereItComesFromAndHowLoud) {
    MuteEffects();
    MakeCaptions();
    struct Case {
        const char* clip;
        glm::vec2 direction;
        float metres;
        const char* shown;
        const char* logged;
    };
    // The distances cover each loudness word: 1 m is loud, 2 m and 3 m are clear, 8 m is faint.
    // The slanted directions take the side of their larger part, so {1, 0.2} is right and {0.3, 1}
    // is ahead.
    const Case cases[] = {
        {"enemy_breath", {-1, 0}, 1.0f, "← [Something is near] — left, loud", "(enemy_breath: left, loud)"},
        {"enemy_step_light_2", {0, -1}, 3.0f, "↓ [Footsteps] — behind, clear", "(enemy_step_light_2: behind, clear)"},
        {"door_creak_1", {1, 0.2f}, 8.0f, "→ [A door opens] — right, faint", "(door_creak_1: right, faint)"},
        {"phone_ring", {0.3f, 1}, 2.0f, "↑ [The phone rings] — ahead, clear", "(phone_ring: ahead, clear)"},
    };
    for (const Case& c : cases) {
        Around(c.clip, c.direction, c.metres)->Play();
        // No frame is stepped after Play, so the line has to appear within the call itself.
        EXPECT_EQ(captions->Lines().back(), c.shown) << c.clip;
        EXPECT_EQ(log.Count(LogLevel::Info, std::string(SoundCaptions::kLogPrefix) + c.shown + " " + c.logged), 1)
            << c.clip;
    }
    // Four cues were played, so the first one, the breath on the left, has been pushed out.
    EXPECT_EQ(captions->Lines().size(), 3u) << "at most maxLines lines, the oldest goes";
    EXPECT_EQ(text->text, captions->Lines()[0] + "\n" + captions->Lines()[1] + "\n" + captions->Lines()[2]);
    EXPECT_TRUE(backdrop->ActiveSelf());
}

TEST_F(Captions, FollowTheMuteUntilThePlayerChoosesThenTheChoice) {
    struct Case {
        bool muted;
        int stored;  // -1: no choice stored
        bool shown;
    };
    // Without a stored choice the captions follow the mute; a stored 1 or 0 wins over it in both
    // directions.
    const Case cases[] = {{false, -1, false}, {true, -1, true}, {false, 1, true}, {true, 0, false}};
    for (const Case& c : cases) {
        // Clears the mute and the choice together, so a row does not depend on the rows before it.
        Prefs::DeleteAll();
        GameSettings::SetFlag(GameSettings::kMuteSfx, c.muted);
        if (c.stored >= 0) GameSettings::SetCaptions(c.stored == 1);
        MakeCaptions();
        Around("scare_ghost", {0, 1}, 1)->Play();
        EXPECT_EQ(captions->Lines().size(), c.shown ? 1u : 0u) << "muted " << c.muted << ", stored " << c.stored;
        // The old interface has to go before the next row builds its own, or two would be
        // listening to the same sound.
        world.DestroyNow(&captions->Object());
        StepFrames(1);
    }
    Prefs::DeleteAll();
    GameSettings::SetVolume(GameSettings::kSFXVolume, 0);
    // Neither a mute nor a choice is stored at this point, so the answer can only come from the
    // volume.
    EXPECT_TRUE(GameSettings::Captions()) << "effects at zero volume count as muted";
}

TEST_F(Captions, SoundsThatCarryNoMeaningOrAreNotInTheTableShowNothing) {
    MuteEffects();
    MakeCaptions();
    // These play 1 m ahead, where a captioned cue reads as loud, so distance is not what keeps
    // them silent.
    for (const char* clip : {"ui_click", "step_concrete_1", "breath_calm_1", "no_such_clip"}) Around(clip, {0, 1}, 1)->Play();
    EXPECT_TRUE(captions->Lines().empty());
    EXPECT_EQ(log.Count(SoundCaptions::kLogPrefix), 0);
    EXPECT_FALSE(backdrop->ActiveSelf()) << "the backdrop only shows with a caption on it";
}

TEST_F(Captions, OneLinePerCueThatGoesAfterItsHoldUnlessItsLoopStillPlays) {
    MuteEffects();
    MakeCaptions();
    AudioSource* steps = Around("enemy_step_heavy_1", {0, 1}, 2);
    AudioSource* more = Around("enemy_step_heavy_2", {0, 1}, 2);
    // The only looping source here. Its line outlives the hold, while the one-shot steps lose
    // theirs.
    AudioSource* breath = Around("enemy_breath", {-1, 0}, 2, true);
    steps->Play();
    more->Play();
    breath->Play();
    ASSERT_EQ(captions->Lines().size(), 2u) << "two step clips are one cue";
    EXPECT_EQ(log.Count("[Footsteps]"), 1) << "a refresh from the same side is not logged again";
    // The extra 0.1 s puts the clock clearly past the hold, whatever its length is set to.
    StepSeconds(captions->holdSeconds + 0.1);
    ASSERT_EQ(captions->Lines().size(), 1u) << "the steps' caption went, the breath still plays";
    EXPECT_EQ(captions->Lines()[0], "← [Something is near] — left, clear");
    // The breath moves behind the player: the line follows and says so once.
    breath->GetTransform().SetPosition(ears->Position() - ears->Forward() * 2.0f);
    StepFrames(2);
    EXPECT_EQ(captions->Lines()[0], "↓ [Something is near] — behind, clear");
    EXPECT_EQ(log.Count("↓ [Something is near] — behind, clear (enemy_breath: behind, clear)"), 1);
    breath->Stop();
    StepFrames(1);
    EXPECT_TRUE(captions->Lines().empty()) << "a stopped loop past its hold goes at once";
}

TEST_F(Captions, SpeakTheSavedLanguageAndCatchSoundsAlreadyPlaying) {
    MuteEffects();
    // The language is saved before the captions are built, and the radio is playing by then too.
    // No new Play call follows, so the line must come from looking at sources already sounding.
    MiGameManager::GuardarIdioma(MiGameManager::Idioma::Ruso);
    AudioSource* radio = Around("radio_static", {1, 0}, 1, true);
    radio->Play();
    MakeCaptions();
    ASSERT_EQ(captions->Lines().size(), 1u) << "the radio was on before the interface came";
    EXPECT_EQ(captions->Lines()[0], "→ [Радиопомехи] — справа, громко");
}

TEST_F(Captions, APlainSoundReadsItsSideFromItsPan) {
    MuteEffects();
    MakeCaptions();
    AudioSource* breath = Around("madness_strong_1", {0, 1}, 1);
    breath->spatialBlend = 0;
    // With no spatial blend the position plays no part: at 1 m a positional sound would be loud,
    // but half volume makes this one clear.
    breath->volume = 0.5f;
    breath->Play();
    EXPECT_EQ(captions->Lines().back(), "↑ [Your breath turns frantic] — ahead, clear") << "a centred plain sound is ahead";
    AudioSource* sting = Around("scare_stinger", {0, 1}, 1);
    sting->spatialBlend = 0;
    // The source still stands straight ahead, so "left" can only come from the negative pan. Its
    // volume is left at the default, which reads as loud.
    sting->panStereo = -0.8f;
    sting->Play();
    EXPECT_EQ(captions->Lines().back(), "← [A sudden shriek] — left, loud");
}

} // namespace
} // namespace locura::test
