// The phone: the first use plays its call once and mutes the ringing; the end of the call
// fades into the phone's scene, except over a death already under way.
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/media/TimelinePlayer.h"
#include "game/MisScripts/Escena/Interactivo/Telefono.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/game/MisScripts/FlowFixture.h"

namespace locura::test {
namespace {

// SetUp loads a scene where the phone shares its object with the ringing source. The phone's audio
// field is left unset, so the phone has to pick the source up itself.
class Phone : public FlowFixture {
protected:
    Telefono* phone = nullptr;
    TimelinePlayer* call = nullptr;
    AudioSource* ringing = nullptr;
    int stops = 0;

    void SetUp() override {
        FlowFixture::SetUp();
        AddFlowScene("Casa", [this](World& w, Scene& s) {
            SceneObject* o = w.CreateStagedObject(s, "Telefono");
            ringing = o->AddComponent<AudioSource>();
            ringing->clip = SineClip("timbre", 2);
            // The 2 second clip is shorter than the 4 second call, so it loops to keep sounding
            // unless the phone mutes it.
            ringing->loop = true;
            auto timeline = std::make_shared<Timeline>();
            timeline->name = "Llamada";
            timeline->duration = 4;
            call = w.CreateStagedObject(s, "Llamada")->AddComponent<TimelinePlayer>();
            call->SetTimeline(timeline);
            phone = o->AddComponent<Telefono>();
            phone->cinematica = call;
            phone->sceneName = "Quelva";
        });
        Load("Casa");
        // Added after Load because call is null until the scene has been built.
        call->stopped.AddListener(*call, [this] { ++stops; });
    }
};

TEST_F(Phone, TheCallPlaysOnceMutesTheRingingAndFadesIntoItsScene) {
    EXPECT_EQ(phone->audio.Get(), ringing) << "taken on its first frame";
    const double used = Time::Clock();
    phone->Interact();
    EXPECT_TRUE(call->IsPlaying());
    EXPECT_FLOAT_EQ(ringing->volume, 0);
    StepSeconds(1);
    // Used again 1 second into the call. A restart would bring the scene about a second late, far
    // outside the 0.05 allowed below.
    phone->Interact();
    EXPECT_NEAR(StepUntilScene("Quelva") - used, 4 + ScreenFade::kFadeOutDelay, 0.05)
        << "the second use did not start the call again";
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(log.Count("Cambiando a la escena: Quelva"), 1);
}

TEST_F(Phone, WithoutACallItOnlyMutesTheRinging) {
    phone->cinematica = nullptr;
    phone->Interact();
    EXPECT_FLOAT_EQ(ringing->volume, 0);
    // Twice the length of the fixture's call, which is still in the scene but no longer linked to
    // the phone.
    StepSeconds(8);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Casa");
}

TEST_F(Phone, TheEndOfTheCallDoesNotRedirectADeathUnderWay) {
    phone->Interact();
    StepSeconds(3);
    // Reserved 3 seconds into the 4 second call, so the call ends at about 4.1 with a destination
    // already held. The phone's request is then logged as ignored.
    ScreenFade::Instance()->ReservarEscena("GameOver");
    StepSeconds(1.1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(log.Count("Cambiando a la escena: Quelva"), 0);
    EXPECT_EQ(log.Count("se ignora el cambio a Quelva"), 1);
    // The reservation refuses Quelva but must still let its own scene through.
    ScreenFade::Instance()->FadeOut("GameOver");
    EXPECT_GE(StepUntilScene("GameOver"), 0);
}

} // namespace
} // namespace locura::test
