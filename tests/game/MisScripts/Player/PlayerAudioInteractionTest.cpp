/*
 * Checks the player's interaction sounds on a scene-staged singleton: plain plays, plays with
 * random volume and pitch, a duplicate player, a scene change and calls by name. The fixture loads
 * "Room" and runs one frame, after which tests reach the component through Instance(). Results are
 * read from the recorded sound events or from the component's one AudioSource, whose volume and
 * pitch outlast the play that set them.
 */
#include "game/MisScripts/Player/PlayerAudioInteraction.h"

#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

class ActionSounds : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // Both scenes share this builder, so each load makes a new object with the same name, its
        // own source and its own component.
        auto withPlayer = [](World& w, Scene& s) {
            SceneObject* o = w.CreateStagedObject(s, "Acciones");
            o->AddComponent<AudioSource>()->playOnAwake = false;
            o->AddComponent<PlayerAudioInteraction>();
        };
        AddScene("Room", withPlayer);
        AddScene("Cellar", withPlayer);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Room"));
        StepFrames(1);
    }
    PlayerAudioInteraction& Player() { return *PlayerAudioInteraction::Instance(); }
    AudioSource& Source() { return *Player().audioSource; }
};

TEST_F(ActionSounds, PlaysOnceOverWhatPlaysAndIgnoresAnEmptyClip) {
    // The clips last a second and one frame is stepped, so the first is still sounding when the
    // second starts; a stop count of zero therefore means they overlap.
    Player().PlaySound(SineClip("lock", 1.0));
    Player().PlaySound(SineClip("creak", 1.0));
    Player().PlaySound(nullptr);
    Player().PlaySoundWithVariation(nullptr);
    StepFrames(1);
    EXPECT_EQ(StartedClips(), (std::vector<std::string>{"lock", "creak"}));
    EXPECT_TRUE(Events().First(SoundEventKind::Started)->oneShot);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped), 0) << "the second does not cut the first";
    EXPECT_EQ(Events().First(SoundEventKind::Started)->source, "Acciones");
    EXPECT_FLOAT_EQ(Source().volume, 1) << "an empty clip draws no variation";
}

TEST_F(ActionSounds, VariationSpreadsVolumeAndPitchAndTheyStayForPlainPlays) {
    // The lows start above and the highs below any accepted value, so the first draw replaces
    // them.
    float lowVolume = 9, highVolume = 0, lowPitch = 9, highPitch = 0;
    // The edge checks below each look for a band of 5% of the range, such as 0.8 to 0.82 out of
    // 0.8 to 1.2. With even draws, 300 tries miss one such band with a chance of about 0.95^300,
    // or 2 in 10 million.
    for (int i = 0; i < 300; ++i) {
        Player().PlaySoundWithVariation(SineClip("drawer", 0.05));
        const float volume = Source().volume, pitch = Source().pitch;
        EXPECT_FLOAT_EQ(Events().Last(SoundEventKind::Started)->pitch, pitch) << "drawn before the play";
        lowVolume = std::min(lowVolume, volume), highVolume = std::max(highVolume, volume);
        lowPitch = std::min(lowPitch, pitch), highPitch = std::max(highPitch, pitch);
    }
    EXPECT_GE(lowVolume, 0.8f);
    EXPECT_LE(highVolume, 1.2f);
    EXPECT_GE(lowPitch, 0.9f);
    EXPECT_LE(highPitch, 1.1f);
    EXPECT_LT(lowVolume, 0.82f) << "the whole range is used";
    EXPECT_GT(highVolume, 1.18f);
    EXPECT_LT(lowPitch, 0.91f);
    EXPECT_GT(highPitch, 1.09f);

    const float volume = Source().volume, pitch = Source().pitch;
    Player().PlaySound(SineClip("lock", 0.5));
    EXPECT_FLOAT_EQ(Source().volume, volume);
    EXPECT_FLOAT_EQ(Events().Last(SoundEventKind::Started, "lock")->pitch, pitch);
}

TEST_F(ActionSounds, ASecondPlayerInTheSceneRemovesItsOwnObject) {
    PlayerAudioInteraction* first = PlayerAudioInteraction::Instance();
    // The object stays inactive until both components are on it, so the duplicate is noticed
    // during Activate() with its set-up complete.
    SceneObject* second = MakeInactive("Acciones2");
    second->AddComponent<AudioSource>();
    second->AddComponent<PlayerAudioInteraction>();
    second->Activate();
    EXPECT_TRUE(second->PendingDestroy());
    EXPECT_EQ(PlayerAudioInteraction::Instance(), first);
    EXPECT_EQ(world.FindByName("Acciones2"), nullptr);
}

TEST_F(ActionSounds, EachSceneBringsItsOwnAndTheGoneOneDoesNotCount) {
    PlayerAudioInteraction* first = PlayerAudioInteraction::Instance();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Cellar"));
    StepFrames(1);
    PlayerAudioInteraction* next = PlayerAudioInteraction::Instance();
    ASSERT_NE(next, nullptr);
    // If the unloaded player still counted as the instance, the new one would take itself for a
    // duplicate and remove its own object.
    EXPECT_NE(next, first);
    EXPECT_NE(world.FindByName("Acciones"), nullptr) << "the new scene's player kept its object";
    next->PlaySound(SineClip("key", 0.5));
    StepFrames(1);
    EXPECT_EQ(StartedClips("key").size(), 1u);
}

TEST_F(ActionSounds, ScenesAndEventsReachTheOperationsByName) {
    ReadContext ctx;
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    // The clip is passed as an asset reference in JSON, which needs the content directory set
    // above to be found.
    Json clip = {{"asset", "audio/door_locked.wav"}};
    std::string err;
    ASSERT_TRUE(TypeRegistry::Call(&Player(), *Player().Type(), "PlaySound", &clip, ctx, err)) << err;
    ASSERT_TRUE(TypeRegistry::Call(&Player(), *Player().Type(), "PlaySoundWithVariation", &clip, ctx, err)) << err;
    EXPECT_EQ(StartedClips("door_locked").size(), 2u);
}

} // namespace
} // namespace locura::test
