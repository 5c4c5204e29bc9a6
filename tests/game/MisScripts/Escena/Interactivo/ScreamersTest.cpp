// The jump scares, each from the trigger volume to its end: the spider (idle, run, hidden;
// the lamp's hard shadows only while it shows), the ghost, the bursting lamp, the television,
// the pair of sounds and the wall-banging girl. Objects that start inactive in scene data,
// the lamp's own shadow setting after a scare and missing references are covered too.
#include "engine/audio/AudioSource.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/ChicaGolpea.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/ChicaScreamer.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/EnemigoScreamer.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/LuzScreamer.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/PantallaScreamer.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/ScreamerSpider.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/SonidosScreamer.h"
#include "game/MisScripts/Escena/Mis Triggers/ScreamerTrigger.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

// A tagged player with a collider, and under it a camera that also carries the lamp, because the
// triggers look for the player by tag, then the camera, then its light. Volumes are entered and
// left by direct handler calls, so positions do not matter.
class Screamers : public SoundFixture {
protected:
    SceneObject* player = nullptr;
    Light* lamp = nullptr;

    void SetUp() override {
        SoundFixture::SetUp();
        player = Make("Player");
        player->SetTag("Player");
        player->AddComponent<BoxCollider>();
        SceneObject* camera = Make("Camara");
        camera->SetParent(player, false);
        camera->AddComponent<Camera>();
        lamp = camera->AddComponent<Light>();
    }
    SceneObject* Stranger() {
        SceneObject* o = Make("Caja");
        o->AddComponent<BoxCollider>();
        return o;
    }
    /// A trigger volume aimed at `target`.
    ScreamerTrigger* TriggerFor(SceneObject* target, bool spider = false) {
        SceneObject* zone = Make("Zona");
        zone->AddComponent<BoxCollider>();
        ScreamerTrigger* trigger = zone->AddComponent<ScreamerTrigger>();
        trigger->screamerObject = target;
        trigger->isSpiderScreamer = spider;
        return trigger;
    }
    // The object must have a Collider, since the result of GetComponent is dereferenced unchecked.
    // The same holds for Leave and Stay.
    static void Enter(Component& volume, SceneObject& who) { volume.OnVolumeEnter(*who.GetComponent<Collider>()); }
    static void Leave(Component& volume, SceneObject& who) { volume.OnVolumeLeave(*who.GetComponent<Collider>()); }
    static void Stay(Component& volume, SceneObject& who) { volume.OnVolumeStay(*who.GetComponent<Collider>()); }
    /// Real time since `start` at which `clip` first started, or -1.
    double StartedAt(const std::string& clip, double start) {
        // Events are kept in the order they happened, so the first match is the earliest start.
        // Tests that reuse a clip name clear the events first, or an older start would be found.
        for (const SoundEvent& e : Events().Events())
            if (e.kind == SoundEventKind::Started && e.clip == clip) return e.realTime - start;
        return -1;
    }
    SceneObject* Spider(float timerScream, bool startActive = true) {
        SceneObject* o = Make("Arana");
        // Deactivated before its components are added, so none of them starts until something
        // activates the object.
        if (!startActive) o->SetActive(false);
        o->AddComponent<AudioSource>()->playOnAwake = false;
        ScreamerSpider* spider = o->AddComponent<ScreamerSpider>();
        spider->timerScream = timerScream;
        spider->correAudio = SineClip("corre", 0.5);
        return o;
    }
};

TEST_F(Screamers, TheSpiderShowsUpRunsWithItsSoundOrVanishesFirstAndTheLampShadowsFollowIt) {
    // The spider idles for 3 s before it runs. With 5 s it runs for the last 2, and with 2 s it is
    // hidden before the run begins.
    struct Case {
        float timerScream;
        bool runs;
    } cases[] = {{5, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timerScream);
        Events().Clear();
        SceneObject* spider = Spider(c.timerScream);
        ScreamerTrigger* trigger = TriggerFor(spider, true);
        StepFrames(1);
        EXPECT_FALSE(spider->ActiveSelf()) << "hidden from its first frame";
        EXPECT_EQ(lamp->shadows, LightShadows::None);
        // Taken just before the trigger fires, so the run's start time is measured from the
        // activation.
        const double start = Time::RealTime();
        Enter(*trigger, *player);
        EXPECT_TRUE(spider->ActiveSelf());
        EXPECT_EQ(lamp->shadows, LightShadows::Hard);
        // Stops 0.05 s short of the hiding time, and the 0.1 s step below passes it by 0.05 s.
        // Together they pin the moment to a narrow window.
        StepSeconds(c.timerScream - 0.05);
        EXPECT_TRUE(spider->ActiveSelf());
        EXPECT_EQ(lamp->shadows, LightShadows::Hard) << "hard shadows while it shows";
        StepSeconds(0.1);
        EXPECT_FALSE(spider->ActiveSelf());
        EXPECT_EQ(lamp->shadows, LightShadows::None) << "and none once hidden";
        const double ran = StartedAt("corre", start);
        if (c.runs) {
            EXPECT_NEAR(ran, 3.0, 0.03) << "the run starts after the idle time";
            // 5 s less 3 s of idling leaves 2 s at 6 units a second, which is 12 units. The 0.25
            // tolerance is worth about 0.04 s of running.
            EXPECT_NEAR(spider->GetTransform().Position().z, 2 * 6.0, 0.25) << "6 units a second straight ahead";
        } else {
            EXPECT_EQ(ran, -1) << "hidden before the run: no running sound";
            EXPECT_FLOAT_EQ(spider->GetTransform().Position().z, 0);
        }
        // Both objects go before the next case, so one spider and one zone exist at a time. The
        // player and lamp are shared by the cases.
        world.DestroyNow(spider);
        world.DestroyNow(&trigger->Object());
    }
}

TEST_F(Screamers, TheSpiderAnimationFlagsFollowTheStatesAndASecondActivationRunsAtOnce) {
    SceneObject* o = Spider(4);
    auto* machine = o->AddComponent<Animator>();
    StepFrames(1);
    ScreamerSpider* spider = o->GetComponent<ScreamerSpider>();
    // Activated directly, without a trigger, so this test covers the spider alone and leaves the
    // lamp out.
    spider->ActivateObject();
    EXPECT_EQ(spider->animator.Get(), machine) << "taken at activation";
    // Three seconds of idling and one of running, then hidden at 4 s with isMoving left set.
    StepSeconds(4.1);
    EXPECT_TRUE(spider->isMoving);
    EXPECT_FALSE(o->ActiveSelf());
    const float hiddenAt = o->GetTransform().Position().z;
    spider->ActivateObject();
    // A fresh 3 s idle would leave the position unchanged over these few frames, so any clear
    // advance shows that the run resumed at once.
    StepFrames(6);
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_GT(o->GetTransform().Position().z, hiddenAt + 0.4f) << "still running: isMoving stays set";
}

TEST_F(Screamers, AScareObjectInactiveInSceneDataStillPlaysWhenActivated) {
    // An inactive object has no first frame until the trigger wakes it. Its usual first-frame
    // hiding would then come after the activation and must not undo it.
    SceneObject* spider = Spider(3, false);
    SceneObject* ghost = Make("Fantasma");
    ghost->SetActive(false);
    ghost->AddComponent<AudioSource>()->playOnAwake = false;
    auto* g = ghost->AddComponent<EnemigoScreamer>();
    g->timerScream = 2;
    g->audioClipScream = SineClip("grito", 1);
    ScreamerTrigger* spiderZone = TriggerFor(spider, true);
    ScreamerTrigger* ghostZone = TriggerFor(ghost);
    // The zones run their first frames here while both scare objects are still asleep.
    StepFrames(2);
    Enter(*spiderZone, *player);
    Enter(*ghostZone, *player);
    StepFrames(3);
    EXPECT_TRUE(spider->ActiveSelf()) << "its first frame came after the activation and did not hide it";
    EXPECT_TRUE(ghost->ActiveSelf());
    // Exactly one scream: the activation and the late first frame must not both start it.
    EXPECT_EQ(StartedClips("grito").size(), 1u);
    // Longer than both timers, 3 s for the spider and 2 s for the ghost.
    StepSeconds(3.1);
    EXPECT_FALSE(spider->ActiveSelf()) << "and the end of the scare still hides it";
    EXPECT_FALSE(ghost->ActiveSelf());
}

TEST_F(Screamers, TheGhostScreamsInTheFrameItShowsUnlessToldNotTo) {
    const bool plays[] = {true, false};
    for (bool play : plays) {
        SCOPED_TRACE(play);
        Events().Clear();
        SceneObject* ghost = Make("Fantasma");
        AudioSource* source = ghost->AddComponent<AudioSource>();
        // Kept from starting by itself, so whether the source plays depends on playScreamerSound
        // alone.
        source->playOnAwake = false;
        auto* g = ghost->AddComponent<EnemigoScreamer>();
        g->timerScream = 1.5;
        g->playScreamerSound = play;
        // The clip lasts 3 s and the ghost only 1.5 s, so silence at 1.55 s can come only from the
        // hiding.
        g->audioClipScream = SineClip("grito", 3);
        StepFrames(1);
        EXPECT_FALSE(ghost->ActiveSelf());
        EXPECT_EQ(g->audioSource.Get(), source);
        g->ActivateObject();
        EXPECT_TRUE(ghost->ActiveSelf());
        EXPECT_EQ(source->IsPlaying(), play) << "the sound starts with the picture";
        StepSeconds(1.55);
        EXPECT_FALSE(ghost->ActiveSelf());
        EXPECT_FALSE(source->IsPlaying()) << "hiding the ghost ends its scream";
        world.DestroyNow(ghost);
    }
}

TEST_F(Screamers, TheLampBurstsForGoodAndAnEarlyActivationIsNotUndone) {
    // The second pass starts with the lamp inactive, so ActivateObject comes before its first
    // frame. That frame, if it runs later, must not put the lamp back in its lit state.
    for (bool startActive : {true, false}) {
        SCOPED_TRACE(startActive);
        SceneObject* o = Make("Lampara");
        if (!startActive) o->SetActive(false);
        auto* renderer = o->AddComponent<MeshRenderer>();
        auto shared = std::make_shared<Material>();
        renderer->SetSharedMaterial(shared);
        AudioSource* sound = o->AddComponent<AudioSource>();
        sound->playOnAwake = false;
        sound->clip = SineClip("estallido", 0.5);
        SceneObject* sparks = Make("Chispas");
        Light* light = Make("Foco")->AddComponent<Light>();
        // Starts switched off, so finding it on after the first frame shows that the script lit
        // it.
        light->SetEnabled(false);
        auto* l = o->AddComponent<LuzScreamer>();
        l->pointlightSpot = light;
        l->electricalVFX = sparks;
        l->audioLamp = sound;
        // The lit state before the burst can be checked only when a first frame has run, which it
        // has not for an inactive lamp.
        if (startActive) {
            StepFrames(1);
            EXPECT_TRUE(light->Enabled());
            EXPECT_FALSE(sparks->ActiveSelf());
            ASSERT_NE(l->mat, nullptr);
            EXPECT_TRUE(l->mat->IsKeywordEnabled("_EMISSION"));
            // The burst switches emission off on this copy. On the shared material it would darken
            // every object that uses it.
            EXPECT_NE(l->mat, shared.get()) << "its own copy, not the shared material";
        }
        l->ActivateObject();
        EXPECT_TRUE(sound->IsPlaying());
        // Ten times the length of the burst sound, time enough for a late first frame or a timer
        // to show itself if either restored the lamp.
        StepSeconds(5);
        EXPECT_TRUE(o->ActiveSelf());
        EXPECT_FALSE(light->Enabled()) << "never restored";
        EXPECT_TRUE(sparks->ActiveSelf());
        // The material copy must exist on both paths, so an activation before the first frame has
        // to create it too.
        ASSERT_NE(l->mat, nullptr);
        EXPECT_FALSE(l->mat->IsKeywordEnabled("_EMISSION"));
    }
}

TEST_F(Screamers, TheTelevisionShowsTheApparitionForItsTimeThenGoesDark) {
    SceneObject* o = Make("Tele");
    auto* screen = o->AddComponent<MeshRenderer>();
    auto off = std::make_shared<Material>();
    auto on = std::make_shared<Material>();
    AudioSource* sound = o->AddComponent<AudioSource>();
    // Ten seconds of static against a 2 s timer, so the silence at the end is the script stopping
    // the source and not the clip running out.
    sound->clip = SineClip("estatica", 10);
    Light* glow = Make("Brillo")->AddComponent<Light>();
    auto* tv = o->AddComponent<PantallaScreamer>();
    tv->Display = screen;
    tv->OffMaterial = off;
    tv->RenderMaterial = on;
    tv->pointlightSpot = glow;
    tv->audioScreen = sound;
    tv->timerScream = 2;
    StepFrames(1);
    // The first frame puts the set in its dark state: off material, glow disabled, sound stopped.
    EXPECT_EQ(screen->GetSharedMaterial(), off);
    EXPECT_FALSE(glow->Enabled());
    EXPECT_FALSE(sound->IsPlaying()) << "armed: silent even with playOnAwake";
    tv->ActivateObject();
    EXPECT_EQ(screen->GetSharedMaterial(), on);
    EXPECT_TRUE(glow->Enabled());
    EXPECT_TRUE(sound->IsPlaying());
    // Checks at 1.95 s and 2.05 s bracket the 2 s timer.
    StepSeconds(1.95);
    EXPECT_EQ(screen->GetSharedMaterial(), on);
    StepSeconds(0.1);
    EXPECT_EQ(screen->GetSharedMaterial(), off);
    EXPECT_FALSE(glow->Enabled());
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(Screamers, TheSecondSoundCutsTheFirstOffOnTheOneSource) {
    SceneObject* o = Make("Sonidos");
    AudioSource* source = o->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* s = o->AddComponent<SonidosScreamer>();
    // The first clip lasts 3 s but the second starts after 1 s on the same source. The first is
    // therefore recorded as Stopped and never as Ended.
    s->audioClip1 = SineClip("uno", 3);
    s->audioClip2 = SineClip("dos", 0.5);
    StepFrames(1);
    const double start = Time::RealTime();
    s->ActivateObject();
    StepSeconds(1.05);
    EXPECT_NEAR(StartedAt("uno", start), 0, 0.02);
    EXPECT_NEAR(StartedAt("dos", start), 1.0, 0.03);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "uno"), 1) << "cut off, not left to play out";
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "uno"), 0);
}

TEST_F(Screamers, TheTriggerFiresOnceAndOnlyForThePlayer) {
    auto* counter = Make("Sonidos");
    counter->AddComponent<AudioSource>()->playOnAwake = false;
    auto* s = counter->AddComponent<SonidosScreamer>();
    s->audioClip1 = SineClip("uno", 0.2);
    s->audioClip2 = SineClip("dos", 0.2);
    ScreamerTrigger* trigger = TriggerFor(counter);
    SceneObject* box = Stranger();
    StepFrames(1);
    Enter(*trigger, *box);
    // Long enough for both sounds of the pair, the second of which starts after 1 s, so a wrong
    // start by the box could not be missed.
    StepSeconds(1.2);
    EXPECT_TRUE(StartedClips("uno").empty());
    Enter(*trigger, *player);
    Leave(*trigger, *player);
    // The trigger switches its own collider off once used, which leaves physics no volume to
    // report.
    EXPECT_FALSE(trigger->GetComponent<Collider>()->Enabled()) << "spent";
    StepSeconds(1.2);
    EXPECT_EQ(StartedClips("uno").size(), 1u);
}

TEST_F(Screamers, TheTriggerWarnsOnceForAMissingCameraOrLampAndStillFires) {
    struct Case {
        bool camera;
        bool light;
        const char* warning;
    } cases[] = {{false, false, "No se encontró la cámara del jugador por la etiqueta 'Player'."},
                 {true, false, "No se encontró la luz en la cámara del jugador."}};
    // Removes the fixture's player, which has a camera and a lamp, so that each case's own player
    // is the one found by tag. The player member is not usable from here on.
    world.DestroyNow(player);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        log.Clear();
        SceneObject* p = Make("Player");
        p->SetTag("Player");
        p->AddComponent<BoxCollider>();
        // Without a camera the search ends there and the lamp is not reported as well. With a
        // camera but no Light, only the lamp is named.
        if (c.camera) {
            SceneObject* cam = Make("Camara");
            cam->SetParent(p, false);
            cam->AddComponent<Camera>();
        }
        SceneObject* ghost = Make("Fantasma");
        ghost->AddComponent<EnemigoScreamer>()->timerScream = 1;
        ScreamerTrigger* trigger = TriggerFor(ghost);
        StepFrames(2);
        EXPECT_EQ(log.Count(c.warning), 1);
        // Counts warnings of any text. The ghost has neither an AudioSource nor a clip, and that
        // must not be reported here.
        EXPECT_EQ(log.Count(LogLevel::Warn, ""), 1) << "nothing else";
        Enter(*trigger, *p);
        EXPECT_TRUE(ghost->ActiveSelf());
        // The tagged player has to go before the next case makes its own, or the trigger could
        // find the wrong one.
        world.DestroyNow(p);
        world.DestroyNow(ghost);
        world.DestroyNow(&trigger->Object());
    }
}

TEST_F(Screamers, AfterAScareTheLampKeepsTheShadowSettingThePlayerChose) {
    // Any setting other than None would do. It tells restoring the old value apart from switching
    // shadows off, which look the same when the lamp starts with None.
    lamp->shadows = LightShadows::Soft;
    SceneObject* spider = Spider(1);
    ScreamerTrigger* spiderZone = TriggerFor(spider, true);
    SceneObject* ghost = Make("Fantasma");
    ghost->AddComponent<EnemigoScreamer>()->timerScream = 1;
    ScreamerTrigger* ghostZone = TriggerFor(ghost);
    StepFrames(1);
    EXPECT_EQ(lamp->shadows, LightShadows::Soft) << "before the scare";
    Enter(*spiderZone, *player);
    EXPECT_EQ(lamp->shadows, LightShadows::Hard);
    // The timer is 1 s, so the spider is hidden while still idling. The lamp gets its setting back
    // on this path as well.
    StepSeconds(1.1);
    EXPECT_EQ(lamp->shadows, LightShadows::Soft) << "the setting is back, not switched off";
    // This trigger was made without the spider flag, so it has to leave the lamp's shadows alone.
    Enter(*ghostZone, *player);
    EXPECT_EQ(lamp->shadows, LightShadows::Soft);
}

TEST_F(Screamers, TheGirlShowsWhileThePlayerStaysAndHerBlowsSoundOnHerSource) {
    lamp->shadows = LightShadows::Soft;
    SceneObject* girl = Make("Chica");
    // Inactive from the start, so her components first wake when the volume shows her.
    girl->SetActive(false);
    girl->AddComponent<AudioSource>()->playOnAwake = false;
    auto* blows = girl->AddComponent<ChicaGolpea>();
    blows->audioGolpePared = SineClip("golpe", 0.3);
    blows->audioCae = SineClip("cae", 0.3);
    SceneObject* zone = Make("ZonaChica");
    zone->AddComponent<BoxCollider>();
    auto* volume = zone->AddComponent<ChicaScreamer>();
    volume->chicaAzota = girl;
    StepFrames(1);
    // Two visits, because this volume works again each time, unlike ScreamerTrigger, which is
    // spent after one use. The shadow setting must be saved and restored on each visit.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // A new box each visit. Only the player's stay may show the girl.
        Stay(*volume, *Stranger());
        EXPECT_FALSE(girl->ActiveSelf());
        Stay(*volume, *player);
        EXPECT_TRUE(girl->ActiveSelf());
        EXPECT_EQ(lamp->shadows, LightShadows::Hard);
        // Called by hand, one of each per visit, while she is active. Two visits give the two
        // starts of each clip counted at the end.
        blows->PlayAudioGolpe();
        blows->PlayAudioCae();
        StepFrames(1);
        // Leaving hides her at once, without a timer, and gives the lamp its own setting back.
        Leave(*volume, *player);
        EXPECT_FALSE(girl->ActiveSelf());
        EXPECT_EQ(lamp->shadows, LightShadows::Soft) << "the player's own setting";
    }
    EXPECT_EQ(StartedClips("golpe").size(), 2u);
    EXPECT_EQ(StartedClips("cae").size(), 2u);
}

TEST_F(Screamers, MissingReferencesAreNamedInOneLineAndSkipped) {
    SceneObject* tvObject = Make("Tele");
    auto* tv = tvObject->AddComponent<PantallaScreamer>();
    tv->timerScream = 1;
    SceneObject* lampObject = Make("Lampara");
    // The lamp object also has no MeshRenderer. The warning below does not name it, and the burst
    // has to cope without a material.
    auto* burst = lampObject->AddComponent<LuzScreamer>();
    TriggerFor(nullptr);
    StepFrames(1);
    // The line gives the component, the object's name and then the unset references, so the test
    // fixes the exact wording and order.
    EXPECT_EQ(log.Count("PantallaScreamer en Tele: faltan referencias: Display, OffMaterial, RenderMaterial, "
                        "pointlightSpot, audioScreen"),
              1);
    EXPECT_EQ(log.Count("LuzScreamer en Lampara: faltan referencias: pointlightSpot, electricalVFX, audioLamp"), 1);
    EXPECT_EQ(log.Count("ScreamerTrigger en Zona: faltan referencias: screamerObject"), 1);
    tv->ActivateObject();
    burst->ActivateObject();
    // Runs past the television's 1 s timer, so the end of its scare is exercised without
    // references as well as the start.
    StepSeconds(1.5);
    // One warning for each of the three components, all from the first frame.
    EXPECT_EQ(log.Count(LogLevel::Warn, ""), 3) << "the scares ran without their parts, saying nothing more";
}

} // namespace
} // namespace locura::test
