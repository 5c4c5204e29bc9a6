/*
 * Checks a trigger that shows a text, plays a clip and stops game time while the player reads. An
 * entry sets the time scale to 0, the text goes after 3 real seconds and the scale returns to 1
 * after 5, so waits are measured on RealTime while Clock stands still. The time scale is shared by
 * the whole game, so the tests also cover a message cut short and a pause that overlaps it.
 */
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/MisScripts/Escena/Mis Triggers/MensajeActivator.h"
#include "game/MisScripts/Pausa.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/game/MisScripts/FlowFixture.h"

namespace locura::test {
namespace {

class Message : public FlowFixture {
protected:
    MensajeActivator* message = nullptr;
    SceneObject* shown = nullptr;
    AudioSource* source = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        Arm();
    }
    /// A fresh "Quelva" with the message volume, after its first frame.
    void Arm() {
        Load("Quelva");
        // The text sits on an object of its own, so switching off or destroying the zone does not
        // hide it unless the trigger does so.
        shown = Make("Mensaje");
        shown->SetActive(false);
        SceneObject* zone = Make("ZonaMensaje");
        source = zone->AddComponent<AudioSource>();
        message = zone->AddComponent<MensajeActivator>();
        message->messageText = shown->AddComponent<Text>();
        message->audioClip = SineClip("susurro", 1.0);
        StepFrames(1);
    }
    void TearDown() override {
        // The scale outlives a test, so one that stopped halfway through a message would freeze
        // the next.
        Time::SetTimeScale(1);
        FlowFixture::TearDown();
    }
};

TEST_F(Message, TheGameStandsStillForRealSecondsWhileTheMessageIsRead) {
    Enter(*message, *Stranger());
    EXPECT_FALSE(message->triggered);
    const double entered = Time::RealTime();
    const double clock = Time::Clock();
    Enter(*message, *Player());
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Time::TimeScale(), 0);
    ASSERT_TRUE(StepUntil([&] { return !shown->ActiveSelf(); }, 400));
    EXPECT_NEAR(Time::RealTime() - entered, 3.0, 0.03);
    EXPECT_EQ(Time::TimeScale(), 0) << "still paused without the message";
    ASSERT_TRUE(StepUntil([&] { return Time::TimeScale() == 1; }, 400));
    EXPECT_NEAR(Time::RealTime() - entered, 5.0, 0.03);
    EXPECT_EQ(Time::Clock(), clock) << "no game time passed";

    Enter(*message, *Player());
    EXPECT_FALSE(shown->ActiveSelf()) << "re-entering does nothing";
    EXPECT_EQ(Time::TimeScale(), 1);
}

TEST_F(Message, ACancelledMessageDoesNotLeaveTheGameFrozen) {
    struct Case {
        const char* what;
        std::function<void()> cancel;
    };
    const Case cases[] = {
        {"its object switched off by a section trigger", [this] { message->Object().Deactivate(); }},
        {"its object destroyed", [this] { world.DestroyNow(&message->Object()); }},
        {"its scene replaced", [] { SceneManager::LoadSceneNow("Menu"); }},
    };
    for (const Case& c : cases) {
        // The trigger fires once and each case disables or removes it, so every pass needs a new
        // one.
        Arm();
        Enter(*message, *Player());
        StepSeconds(1);
        ASSERT_EQ(Time::TimeScale(), 0);
        c.cancel();
        StepFrames(1);
        EXPECT_EQ(Time::TimeScale(), 1) << c.what;
        // After the scene change there may be no text object left, which counts as hidden.
        EXPECT_TRUE(!world.FindByName("Mensaje") || !world.FindByName("Mensaje")->ActiveSelf()) << c.what;
    }
}

TEST_F(Message, APauseOpenedDuringTheMessageIsLeftRunningWhenTheMessageEnds) {
    auto* pausa = Make("HUD")->AddComponent<Pausa>();
    StepFrames(1);
    Enter(*message, *Player());
    StepSeconds(1);
    pausa->PauseGame();
    // 1 + 4.1 = 5.1 seconds, just past the message's end at 5, where it writes 1 over the pause's
    // scale and leaves isPaused alone.
    StepSeconds(4.1);
    EXPECT_EQ(Time::TimeScale(), 1) << "whoever writes last wins";
    EXPECT_TRUE(pausa->isPaused);
}

} // namespace
} // namespace locura::test
