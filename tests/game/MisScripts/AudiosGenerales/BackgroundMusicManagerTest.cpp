/*
 * Checks that a music object made in one scene plays on through later scene loads, that a newcomer
 * gives way to it, and that loading the scene named Menu ends it. The fixture registers four small
 * scenes, two of them with a music object. Each test loads scenes through SceneManager, steps
 * frames so that the components run, then reads Instance, the recorded clip starts and the number
 * of music objects.
 */
#include "game/MisScripts/AudiosGenerales/BackgroundMusicManager.h"

#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

class Music : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // The returned builder holds only the clip pointer. That works because both callers pass
        // string literals, which outlive the registered scenes.
        auto withMusic = [](const char* clip) {
            return [clip](World& w, Scene& s) {
                // As in the prefab: the manager first, so a newcomer goes before its music starts.
                SceneObject* o = w.CreateStagedObject(s, "MusicaInicio");
                o->AddComponent<BackgroundMusicManager>();
                auto* source = o->AddComponent<AudioSource>();
                source->clip = SineClip(clip, 4.0);
                source->loop = true;
            };
        };
        AddScene("Boot", withMusic("theme"));
        // A clip name of its own lets StartedClips tell which scene's source began to play.
        AddScene("Idioma", withMusic("theme_again"));
        AddScene("Advertencia");
        AddScene("Menu");
    }
    static bool Playing(BackgroundMusicManager* m) {
        return m && m->GetComponent<AudioSource>() && m->GetComponent<AudioSource>()->IsPlaying();
    }
    int MusicObjects() {
        int count = 0;
        // Adds a bool to the count, skipping objects already marked for destruction, so a newcomer
        // that has removed itself is not counted.
        world.ForEachObject([&](SceneObject& o) { count += o.Name() == "MusicaInicio" && !o.PendingDestroy(); });
        return count;
    }
};

TEST_F(Music, PlaysThroughIdiomaAndAdvertenciaAndStopsWhenMenuLoads) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    StepFrames(2);
    BackgroundMusicManager* music = BackgroundMusicManager::Instance();
    ASSERT_TRUE(Playing(music));
    for (const char* next : {"Idioma", "Advertencia"}) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(next));
        StepFrames(30);
        EXPECT_EQ(BackgroundMusicManager::Instance(), music) << next;
        EXPECT_TRUE(Playing(music)) << next;
        EXPECT_EQ(MusicObjects(), 1) << "the manager in Idioma removed itself";
    }
    EXPECT_EQ(StartedClips(), std::vector<std::string>{"theme"}) << "never restarted";
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    // Read before any frame is stepped: the load itself must clear the instance.
    EXPECT_EQ(BackgroundMusicManager::Instance(), nullptr);
    StepFrames(2);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "theme"), 1);
    EXPECT_EQ(MusicObjects(), 0);
}

TEST_F(Music, AManagerInALaterSceneStartsAfreshOnceTheFirstIsGone) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    StepFrames(2);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    EXPECT_EQ(BackgroundMusicManager::Instance(), nullptr);
    // The first manager's scene-load hook went with it: it must not reach the new one.
    for (const char* scene : {"Boot", "Idioma"}) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
        StepFrames(2);
        EXPECT_TRUE(Playing(BackgroundMusicManager::Instance())) << scene;
    }
    // One start for each load of Boot. The source in Idioma adds none, because the manager from
    // the second Boot is still alive by then.
    EXPECT_EQ(StartedClips(), (std::vector<std::string>{"theme", "theme"}));
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    EXPECT_EQ(BackgroundMusicManager::Instance(), nullptr);
}

TEST_F(Music, AManagerDestroyedByOtherMeansLeavesNoHookBehind) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Boot"));
    StepFrames(2);
    // Removes the manager without loading Menu. The later loads then show that nothing still calls
    // into the destroyed object.
    world.DestroyNow(&BackgroundMusicManager::Instance()->Object());
    StepFrames(1);
    for (const char* scene : {"Advertencia", "Menu", "Idioma", "Menu"}) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
        StepFrames(2);
    }
    EXPECT_EQ(BackgroundMusicManager::Instance(), nullptr);
    // With the first manager gone, the one in Idioma is no longer a newcomer, so its own clip does
    // start.
    EXPECT_EQ(StartedClips(), (std::vector<std::string>{"theme", "theme_again"}));
}

} // namespace
} // namespace locura::test
