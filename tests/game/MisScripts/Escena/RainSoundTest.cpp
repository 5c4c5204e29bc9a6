/*
 * Checks that one rain sound starts with the first scene that has it and plays on across scene
 * loads. Two scenes carry a rain object with different clips and component orders, and a third has
 * none. The tests load scenes directly, then compare the class-wide instance with the first one
 * and count start and stop events, so a restart or a second rain would show up.
 */
#include "game/MisScripts/Escena/RainSound.h"

#include "engine/core/SceneManager.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

class Rain : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // The rain's source is listed after it in one scene and before it in the other.
        AddScene("Street", [](World& w, Scene& s) {
            SceneObject* o = w.CreateStagedObject(s, "Lluvia");
            o->AddComponent<RainSound>();
            auto* source = o->AddComponent<AudioSource>();
            source->clip = SineClip("rain", 2.0);
            source->loop = true;
            // Leaves RainSound as the only one that can start the source.
            source->playOnAwake = false;
        });
        AddScene("House", [](World& w, Scene& s) {
            SceneObject* o = w.CreateStagedObject(s, "Lluvia");
            auto* source = o->AddComponent<AudioSource>();
            // A clip name of its own tells this scene's rain from the Street one in the event log.
            source->clip = SineClip("rain_house", 2.0);
            source->loop = true;
            source->playOnAwake = false;
            o->AddComponent<RainSound>();
        });
        AddScene("Empty");
    }
};

TEST_F(Rain, StartsWithTheFirstSceneAndPlaysOnWithoutABreakAcrossLoads) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Street"));
    StepFrames(1);
    RainSound* rain = RainSound::Instance();
    ASSERT_NE(rain, nullptr);
    EXPECT_TRUE(rain->audioSource->IsPlaying());
    EXPECT_FALSE(log.Contains("cannot play")) << log.Dump();
    StepSeconds(1);

    // Covers a scene with a rival rain, one with none, and the rival again after that.
    for (const char* next : {"House", "Empty", "House"}) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(next));
        StepSeconds(1.5);
        EXPECT_EQ(RainSound::Instance(), rain) << next;
        EXPECT_TRUE(rain->audioSource->IsPlaying()) << next;
    }
    EXPECT_EQ(Events().Count(SoundEventKind::Started), 1) << Events().Dump();
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped), 0) << "never cut, never restarted";
    EXPECT_TRUE(StartedClips("rain_house").empty()) << "the later rains removed themselves";
    int rains = 0;
    // Names are compared because both scenes call their rain object the same, so a leftover
    // duplicate would raise the count.
    world.ForEachObject([&](SceneObject& o) { rains += o.Name() == "Lluvia"; });
    EXPECT_EQ(rains, 1);
}

TEST_F(Rain, ASourceListedBeforeTheRainStartsAtCreation) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("House"));
    RainSound* rain = RainSound::Instance();
    ASSERT_NE(rain, nullptr);
    // The source already exists when the rain component is added, so playback needs no frame step.
    EXPECT_TRUE(rain->audioSource->IsPlaying()) << "before the first frame";
    rain->PlayRainSound();
    StepFrames(1);
    EXPECT_EQ(Events().Count(SoundEventKind::Started), 1) << "asking again while it plays does nothing";
    EXPECT_TRUE(rain->Object().SurvivesLoads());
}

} // namespace
} // namespace locura::test
