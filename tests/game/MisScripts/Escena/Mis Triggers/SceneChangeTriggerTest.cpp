/*
 * Checks a trigger that waits, optionally stages a scare, then fades out and loads another scene,
 * and checks that a dying player still ends in "GameOver". The fixture registers a room,
 * "Pasillo", whose builder fills the fields the tests use. Walk returns the game clock at the
 * entry, and the delay to the next scene is measured from there: 7.3 seconds with events, 4.3
 * without.
 */
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/FilmNoiseEffect.h"
#include "game/MisScripts/Escena/Mis Triggers/SceneChangeTrigger.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "tests/game/MisScripts/FlowFixture.h"
#include "tests/engine/audio/AudioFixture.h"

namespace locura::test {
namespace {

class ChangeTrigger : public FlowFixture {
protected:
    SceneChangeTrigger* trigger = nullptr;
    FilmNoiseEffect* noise = nullptr;
    SceneObject* figure = nullptr;
    AudioSource* source = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        // The builder runs again whenever "Pasillo" loads and reassigns these fields, so they
        // point at the current room after each Load. They must not be used once another scene has
        // replaced it.
        AddFlowScene("Pasillo", [this](World& w, Scene& s) {
            SceneObject* cam = w.CreateStagedObject(s, "PlayerCamera");
            // The camera has to hang under the player, because that is where the trigger finds its
            // noise effect.
            for (SceneObject* o : s.Objects())
                if (o->CompareTag("Player")) cam->SetParent(o, false);
            cam->AddComponent<Camera>();
            noise = cam->AddComponent<FilmNoiseEffect>();
            noise->SetEnabled(false);
            figure = w.CreateStagedObject(s, "Figura");
            figure->SetActive(false);
            SceneObject* zone = w.CreateStagedObject(s, "Salida");
            source = zone->AddComponent<AudioSource>();
            trigger = zone->AddComponent<SceneChangeTrigger>();
            trigger->sceneName = "Quelva";
            trigger->objectsToActivate = {figure};
            trigger->audioSource = source;
            trigger->eventSound = SineClip("grito", 1.0);
        });
        Load("Pasillo");
        // Drops the messages from loading the room, so later counts cover only the change under
        // test.
        log.Clear();
    }
    double Walk() {
        Enter(*trigger, *Player());
        return Time::Clock();
    }
};

TEST_F(ChangeTrigger, WithEventsTheFigureNoiseAndSoundComeThenTheSceneAfterSevenPointThree) {
    trigger->enableEvents = true;
    EXPECT_EQ(trigger->noiseEffect.Get(), noise) << "found on the player's camera";
    Enter(*trigger, *Stranger());
    const double entered = Walk();
    // Brackets the start of the events: nothing at 1.9 seconds, everything on at 1.9 + 0.2 = 2.1.
    StepSeconds(1.9);
    EXPECT_FALSE(figure->ActiveSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(figure->ActiveSelf());
    EXPECT_TRUE(noise->Enabled());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->clip, trigger->eventSound);
    EXPECT_NEAR(StepUntilScene("Quelva") - entered, 7.3, 0.03);
    EXPECT_EQ(log.Count("Cambiando a la escena: Quelva"), 1) << "the stranger started nothing";
}

TEST_F(ChangeTrigger, WithoutEventsOnlyTheFadeAfterTheFirstWait) {
    const double entered = Walk();
    // The room's objects go with the scene change: look at them while they still stand.
    StepSeconds(3.5);
    // 3.5 seconds is past the point near 2 where events would have shown, yet before the change at
    // 4.3.
    EXPECT_FALSE(figure->ActiveSelf());
    EXPECT_FALSE(noise->Enabled());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_NEAR(StepUntilScene("Quelva") - entered, 4.3, 0.03);
}

TEST_F(ChangeTrigger, TwoEntriesFadeTwiceAndTheSceneLoadsOnceAfterTheFirst) {
    trigger->enableEvents = true;
    trigger->eventSound = nullptr;
    const double entered = Walk();
    StepSeconds(1);
    Walk();
    // Stops at 1 + 5 = 6 seconds, before the load at 7.3, while the audio source still exists. Had
    // the second entry restarted the wait, the load would come at about 8.3.
    StepSeconds(5);
    EXPECT_FALSE(source->IsPlaying()) << "no clip, no sound";
    EXPECT_NEAR(StepUntilScene("Quelva") - entered, 7.3, 0.03);
    EXPECT_EQ(log.Count("Scene loaded: Quelva"), 1);
}

// A dead player goes to "GameOver", whatever fade is asked for during the death's wait.
TEST_F(ChangeTrigger, ADeadPlayerIsNotTakenAwayFromGameOver) {
    struct Case {
        const char* what;
        std::function<void()> before;  // before the death
        std::function<void()> during;  // in the 1.5 s wait
    };
    const Case cases[] = {
        {"a scene-change trigger crossed while dying", nullptr, [this] { Walk(); }},
        {"a fade to the menu", nullptr, [] { ScreenFade::Instance()->FadeOut("Menu"); }},
        {"a long or complete fade", nullptr,
         [] {
             ScreenFade::Instance()->FadeOutLargo("Menu");
             ScreenFade::Instance()->FadeOutCompleto("Quelva");
         }},
        {"a trigger crossed just before", [this] { Walk(); }, nullptr},
        {"a fade already running", [] { ScreenFade::Instance()->FadeOut("Menu"); }, nullptr},
    };
    for (const Case& c : cases) {
        Load("Pasillo");
        // With the wait cut to 0.5 seconds, a trigger crossed 0.3 seconds before the death is
        // still pending when the player dies, and its change falls due while the death is running.
        trigger->waitTimeBeforeEvents = 0.5f;
        auto* locura = Player()->AddComponent<LocuraSystem>();
        StepFrames(1);
        if (c.before) c.before();
        StepSeconds(0.3);
        log.Clear();
        locura->IncrementarLocura(1000);
        StepFrames(1);
        ASSERT_TRUE(locura->isDead);
        if (c.during) c.during();
        // Long enough for the 1.5 second wait and the change to "GameOver". The single "Scene
        // loaded" line then rules out a detour through "Menu" or "Quelva".
        StepSeconds(4.5);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "GameOver") << c.what << "\n" << log.Dump();
        EXPECT_EQ(log.Count("Scene loaded"), 1) << c.what;
        // A warning is required only for requests made after the death. It is at least one because
        // the long and complete fades are two requests in one case.
        if (c.during) {
            EXPECT_GE(log.Count(LogLevel::Warn, "solo se puede cambiar a la escena GameOver"), 1) << c.what;
        }
    }
}

} // namespace
} // namespace locura::test
