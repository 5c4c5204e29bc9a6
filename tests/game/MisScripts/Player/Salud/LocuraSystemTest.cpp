/*
 * Follows madness from its steady rise to the death it causes. A timer adds ten points a second,
 * the brain image shows the share of 100, and either the maximum or a pending enemy cause starts a
 * death that shuts the player down and then changes to "GameOver". The room is built from the
 * wiring flags during Load(), so tests set flags before it and fields after it. Writing a field
 * checks nothing by itself; the death check runs in the next frame or inside an operation that
 * raises madness. Later stages are timed from log lines.
 */
#include "game/MisScripts/Player/Salud/LocuraSystem.h"

#include "engine/agents/FootstepPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/render/Camera.h"
#include "engine/render/FilmNoiseEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/MisScripts/Sonidos Player/PlayerSoundController.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "game/controller/CameraLook.h"
#include "game/controller/MovementController.h"
#include "tests/game/MisScripts/SoundFixture.h"

#include <array>

namespace locura::test {
namespace {

// A frame time whose sums are exact, so "a second" is exactly 64 frames.
constexpr float kExactDt = 1.0f / 64;
// The order is shared with `figures`, the prefab fields set in Build() and the operation list in
// the first test; an index must mean the same figure in all of them.
constexpr const char* kFigures[] = {"Sombra", "Cerdo", "Gnomo", "Palo", "Pin"};

/// A scene "Room" with the player as the game sets it up (sounds, look, movement, footsteps,
/// madness, the camera with its death animations and film noise, the interface with the
/// brain), a fade overlay and the five figures; and an empty "GameOver".
/// Which parts of the player set-up a test leaves out.
struct Wiring {
    bool movement = true, look = true, fade = true, sound = true, feet = true, animator = true, canvas = true;
};

class Madness : public SoundFixture {
protected:
    // Read by Build() while the scene loads, so a change after Load() comes too late.
    Wiring wiring;

    // These are filled by Build() and stay null for parts left out. They may be used only while
    // "Room" is loaded; once "GameOver" has replaced it, tests can read just the log and the sound
    // events.
    SceneObject* player = nullptr;
    SceneObject* canvas = nullptr;
    LocuraSystem* locura = nullptr;
    MovementController* mover = nullptr;
    CameraLook* look = nullptr;
    FootstepPlayer* feet = nullptr;
    Animator* cameraAnimator = nullptr;
    FilmNoiseEffect* noise = nullptr;
    Image* brain = nullptr;
    std::array<SceneObject*, 5> figures{};

    void SetUp() override {
        SoundFixture::SetUp();
        SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
        // This registers the builder without running it; Load() runs it and fills the pointers of
        // this fixture.
        AddScene("Room", [this](World& w, Scene& s) { Build(w, s); });
        AddScene("GameOver");
    }
    /// Loads the room; the first frame has not run yet.
    void Load() { ASSERT_TRUE(SceneManager::LoadSceneNow("Room")); }

    void Build(World& w, Scene& s) {
        // The change of scene goes through this overlay, so without it a death can't reach
        // "GameOver".
        if (wiring.fade) w.CreateStagedObject(s, "Fade")->AddComponent<ScreenFade>();
        // The floor's top is at 0.05, so the player, placed at 0.1, starts just above it.
        w.CreateStagedObject(s, "Floor")->AddComponent<BoxCollider>()->SetSize({40, 0.1f, 40});

        canvas = w.CreateStagedObject(s, "Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* brainObject = w.CreateStagedObject(s, "Cerebro");
        brainObject->SetParent(canvas, false);
        brainObject->AddComponent<RectTransform>();
        brain = brainObject->AddComponent<Image>();

        player = w.CreateStagedObject(s, "Player");
        player->SetTag("Player");
        player->GetTransform().SetPosition({0, 0.1f, 0});
        player->AddComponent<AudioSource>();
        auto* capsule = player->AddComponent<CharacterCapsule>();
        capsule->SetCenter({0, 1, 0});
        if (wiring.movement) mover = player->AddComponent<MovementController>();
        if (wiring.look) look = player->AddComponent<CameraLook>();
        if (wiring.feet) feet = player->AddComponent<FootstepPlayer>();
        PlayerSoundController* voice = wiring.sound ? player->AddComponent<PlayerSoundController>() : nullptr;
        locura = player->AddComponent<LocuraSystem>();
        // The voice needs a reference to the madness component, which exists only from the line
        // above on.
        if (voice) {
            voice->locuraSystem = locura;
            voice->breathingSounds = Clips("breath", 2, 1.0);
            voice->locuraSounds = Clips("madness", 2, 2.0);
            voice->locuraSoundsFuertes = Clips("strong", 2, 2.0);
            voice->risaMuerte = SineClip("risa", 3.0);
            voice->frioMuerte = SineClip("frio", 3.0);
        }

        SceneObject* cameraObject = w.CreateStagedObject(s, "PlayerCamera");
        cameraObject->SetTag(Camera::kMainCameraTag);
        cameraObject->SetParent(player, false);
        cameraObject->GetTransform().SetLocalPosition({0, 1.6f, 0});
        cameraObject->AddComponent<Camera>();
        cameraAnimator = cameraObject->AddComponent<Animator>();
        cameraAnimator->SetControllerAsset(AssetRef{"anim/PlayerCamera.controller.json"});
        noise = cameraObject->AddComponent<FilmNoiseEffect>();
        // Off at the start, so finding it enabled later shows that the death switched it on.
        noise->SetEnabled(false);

        locura->cerebroImage = brain;
        if (mover) locura->movementController = mover;
        // The animator and canvas flags leave just the reference empty and the objects are still
        // built, whereas the other flags leave the component out altogether.
        if (wiring.animator) locura->cameraAnimator = cameraAnimator;
        if (wiring.canvas) locura->elCanvas = canvas;
        for (size_t i = 0; i < figures.size(); ++i) figures[i] = w.CreateStagedObject(s, kFigures[i]);
        locura->sombraPrefab = figures[0];
        locura->cerdoPrefab = figures[1];
        locura->gnomoPrefab = figures[2];
        locura->paloPrefab = figures[3];
        locura->pinPrefab = figures[4];
    }

    /// The camera's death layer: "Alive", "DeadLow" or "DeadStand".
    std::string CameraState() const { return cameraAnimator->GetCurrentStateInfo(1).name; }
    float CameraHeight() const { return cameraAnimator->GetTransform().LocalPosition().y; }
    // Runs an operation by name through the type registry, with a null argument for operations
    // that take none. A failure is reported here with its error text, and the result is returned
    // so that callers can stop on it.
    bool Call(const char* op, const Json* arg = nullptr) {
        ReadContext ctx;
        std::string err;
        bool ok = TypeRegistry::Call(locura, *locura->Type(), op, arg, ctx, err);
        EXPECT_TRUE(ok) << op << ": " << err;
        return ok;
    }
};

TEST_F(Madness, TheFirstFrameHidesTheFiguresAndEmptiesTheBrain) {
    Load();
    // These differ from what the first frame sets, so the checks below can't pass on values that
    // were there already.
    brain->type = ImageType::Simple;
    brain->fillMethod = FillMethod::Horizontal;
    brain->fillOrigin = 1;
    for (SceneObject* figure : figures) EXPECT_TRUE(figure->ActiveSelf());
    StepFrames(1);
    for (SceneObject* figure : figures) EXPECT_FALSE(figure->ActiveSelf()) << figure->Name();
    EXPECT_EQ(brain->type, ImageType::Filled);
    EXPECT_EQ(brain->fillMethod, FillMethod::Vertical);
    EXPECT_EQ(brain->fillOrigin, 0);
    EXPECT_FLOAT_EQ(brain->FillAmount(), 0);
    EXPECT_EQ(locura->PlayerSound().Get(), player->GetComponent<PlayerSoundController>());
    EXPECT_EQ(locura->PasosSonidos().Get(), feet);
    EXPECT_EQ(locura->CameraLookRef().Get(), look);
    EXPECT_FALSE(log.Contains("LocuraSystem")) << "a complete player is no set-up error: " << log.Dump();

    // The figures come back one by one through their operations.
    const char* ops[] = {"ActivarSombra", "ActivarCerdo", "ActivarGnomo", "ActivarPalo", "ActivarPin"};
    for (size_t i = 0; i < figures.size(); ++i) {
        ASSERT_TRUE(Call(ops[i]));
        // After operation i the figures 0 to i are active and the rest are not, so each operation
        // shows its own figure and touches no other.
        for (size_t k = 0; k < figures.size(); ++k) EXPECT_EQ(figures[k]->ActiveSelf(), k <= i) << ops[i];
    }
}

TEST_F(Madness, RisesTenPointsASecondAndTheBrainFollows) {
    Load();
    // 63 frames of 1/64 s make 0.984 s, just short of the interval; the next frame completes
    // exactly one second.
    StepFrames(63, kExactDt);
    EXPECT_FLOAT_EQ(locura->locuraActual, 0) << "no rise before a whole interval";
    StepFrames(1, kExactDt);
    EXPECT_FLOAT_EQ(locura->locuraActual, 10);
    EXPECT_FLOAT_EQ(locura->locuraTimer, 0);
    // The fill is the share of the maximum: 10 of 100 gives 0.1.
    EXPECT_FLOAT_EQ(brain->FillAmount(), 0.1f);
    StepFrames(3 * 64, kExactDt);
    EXPECT_FLOAT_EQ(locura->locuraActual, 40);
    EXPECT_FLOAT_EQ(brain->FillAmount(), 0.4f);
}

TEST_F(Madness, LeftAloneTheMadnessDeathRunsItsWholeSequenceAndGameOverLoadsLater) {
    Load();
    // Rises fall on frames 64, 128 and so on up to 640, so 700 frames leave some room. Stepping
    // ends in the frame of the death, which lets the checks below see its immediate effects.
    ASSERT_TRUE(StepUntil([&] { return locura->isDead; }, 700, kExactDt));
    ASSERT_NE(log.First("La locura actual alcanzó el máximo"), nullptr);
    const LogLine death = *log.First("La locura actual alcanzó el máximo");  // a copy: the log grows
    EXPECT_EQ(death.level, LogLevel::Info);
    EXPECT_EQ(death.frame, 640) << "ten rises of a second each";
    EXPECT_FLOAT_EQ(locura->locuraActual, 100);
    EXPECT_FLOAT_EQ(brain->FillAmount(), 1);
    EXPECT_EQ(locura->deathCause, DeathCause::None) << "the cause is spent by the death";

    // The common steps, all in the frame of the death.
    EXPECT_TRUE(mover->isDead);
    EXPECT_FALSE(mover->Enabled());
    EXPECT_FALSE(look->Enabled());
    EXPECT_FALSE(feet->Enabled());
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_TRUE(noise->Enabled());
    // The madness path: the laugh loops on the player's own source.
    const SoundEvent* laugh = Events().Last(SoundEventKind::Started, "risa");
    ASSERT_NE(laugh, nullptr);
    EXPECT_TRUE(laugh->loop);
    EXPECT_FALSE(laugh->oneShot);
    EXPECT_EQ(laugh->source, "Player");
    // That line belongs to the enemy's path, so its absence shows which of the two deaths ran.
    EXPECT_FALSE(log.Contains("Llamando a frio muerte"));
    // The animator enters the new state on the frame after the death, so the state can't be read
    // any earlier.
    StepFrames(1);
    EXPECT_EQ(CameraState(), "DeadLow");
    // This is 1.5 s, in which the camera sinks from its height of 1.6.
    StepFrames(96, kExactDt);
    EXPECT_LT(CameraHeight(), 0.4f) << "the camera sank to the floor";

    StepUntil([&] { return log.Contains("Scene loaded: GameOver"); }, 400, kExactDt);
    // The change is asked for 1.5 s after the death, and the new scene is in place 2.3 s after
    // that. Both can only happen on a frame, so each part may be late by one, which gives the
    // second check two frames of margin.
    EXPECT_NEAR(ClockOf("Cambiando a la escena: GameOver") - death.clock, 1.5, kExactDt);
    EXPECT_NEAR(ClockOf("Scene loaded: GameOver") - death.clock, 1.5 + 2.3, 2 * kExactDt);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "risa"), 0) << "the laugh loops until the scene goes";
    EXPECT_EQ(log.Count("La locura actual alcanzó el máximo"), 1);
}

TEST_F(Madness, AnEnemyDeathStandsWithTheColdSoundAndNoNoise) {
    Load();
    StepFrames(1);
    // Well below the maximum, so the enemy cause alone must kill, and the value must come through
    // the death unchanged.
    locura->locuraActual = 30;
    // Setting the cause does nothing at once; the death check of the next frame acts on it and
    // clears it.
    locura->deathCause = DeathCause::EnemyTrigger;
    StepFrames(1);
    EXPECT_TRUE(locura->isDead);
    EXPECT_EQ(locura->deathCause, DeathCause::None);
    EXPECT_FLOAT_EQ(locura->locuraActual, 30);
    EXPECT_EQ(log.Count(LogLevel::Info, " Llamando a frio muerte"), 1);
    EXPECT_FALSE(log.Contains("La locura actual alcanzó el máximo"));
    EXPECT_FALSE(noise->Enabled()) << "the enemy switches its own noise on; the death check does not";
    const SoundEvent* cold = Events().Last(SoundEventKind::Started, "frio");
    ASSERT_NE(cold, nullptr);
    EXPECT_TRUE(cold->loop);
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "risa"), 0);
    EXPECT_TRUE(mover->isDead);
    EXPECT_FALSE(canvas->ActiveSelf());
    StepFrames(1);
    EXPECT_EQ(CameraState(), "DeadStand");
    // This gives the standing death animation time to lift the camera from 1.6 to 1.7 and tilt it.
    StepSeconds(1.6);
    EXPECT_NEAR(CameraHeight(), 1.7f, 1e-4) << "standing";
    EXPECT_GT(cameraAnimator->GetTransform().LocalEulerAngles().x, 15.0f) << "tilted";
}

TEST_F(Madness, MadnessAtTheMaximumWinsOverAPendingEnemyDeath) {
    Load();
    StepFrames(1);
    locura->deathCause = DeathCause::EnemyTrigger;
    // Both reasons to die are now pending for the same frame. The maximum is tested first, and the
    // single death that follows leaves no room for the enemy's sound or animation.
    locura->locuraActual = 100;
    // One frame for the death and one for the animator to enter its state.
    StepFrames(2);
    EXPECT_TRUE(log.Contains("La locura actual alcanzó el máximo"));
    EXPECT_FALSE(log.Contains("Llamando a frio muerte"));
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "risa"), 1);
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "frio"), 0);
    EXPECT_EQ(CameraState(), "DeadLow");
}

TEST_F(Madness, LaterEnemyContactsAfterDeathChangeNothingAndTheSceneChangesOnce) {
    Load();
    StepFrames(1);
    locura->deathCause = DeathCause::EnemyTrigger;
    StepFrames(1);
    const double diedAt = Time::Clock();
    ASSERT_TRUE(locura->isDead);
    // The contacts take 1.5 s in all, which ends before the 2.3 s of the scene change are over, so
    // `locura` still exists for the checks after the loop.
    for (int contact = 0; contact < 3; ++contact) {
        StepSeconds(0.5);
        locura->deathCause = DeathCause::EnemyTrigger;  // as the damage volume does on each touch
        // With a cause pending, the check has to stop at isDead; otherwise it would spend the
        // cause and start a second death.
        locura->VerificarMuerte();
        locura->IncrementarLocura(200);  // operations still change madness, but kill no one again
    }
    EXPECT_EQ(locura->deathCause, DeathCause::EnemyTrigger) << "set again, not acted on";
    EXPECT_FLOAT_EQ(locura->locuraActual, 100);
    // Long enough for the scene change to finish and for a repeated one to appear in the log.
    StepSeconds(4.5);
    EXPECT_EQ(log.Count("Llamando a frio muerte"), 1);
    EXPECT_EQ(log.Count("La locura actual alcanzó el máximo"), 0);
    EXPECT_EQ(log.Count("Cambiando a la escena: GameOver"), 1);
    EXPECT_EQ(log.Count("Scene loaded: GameOver"), 1);
    // The start time was read after the death frame had run, and the change itself falls on a
    // frame, hence two frames of margin.
    EXPECT_NEAR(ClockOf("Cambiando a la escena: GameOver") - diedAt, 1.5, 2 * TestWorld::kDt);
}

// Physics (a madness zone) and script calls run before the frame's pending first-frame starts:
// a death there must not be undone and run again by the start.
TEST_F(Madness, ADeathBeforeTheFirstFrameRunsOnce) {
    Load();
    const Json max = 200;
    // No frame has run yet, so this comes ahead of the component's own start. The amount is cut to
    // 100 and kills inside the call.
    Call("IncrementarLocura", &max);
    StepFrames(2);
    EXPECT_TRUE(locura->isDead);
    StepSeconds(5);  // the room is replaced by "GameOver" here: the component is gone after it
    EXPECT_EQ(log.Count("La locura actual alcanzó el máximo"), 1);
    EXPECT_EQ(log.Count("Cambiando a la escena: GameOver"), 1);
    EXPECT_EQ(log.Count("Scene loaded: GameOver"), 1);
}

// One row: the madness before the call, the operation and its argument, then the value after
// clamping and whether the player dies. The name also becomes part of the test name, so it must
// keep to letters, digits and underscores.
struct ChangeCase {
    const char* name;
    float start;
    const char* op;
    float amount;  // ignored by RecibirDañoPorRuido
    float expected;
    bool dies;
    // GoogleTest finds this function by the argument's type and prints the name in place of the
    // raw bytes of the row.
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class MadnessChanges : public Madness, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(MadnessChanges, EveryChangeIsClampedAndOnlyARiseChecksForDeath) {
    const ChangeCase& c = GetParam();
    Load();
    StepFrames(1);
    // Written straight to the field, which checks nothing, so a start of 95 or 90 is still alive
    // when the operation runs.
    locura->locuraActual = c.start;
    Json amount = c.amount;
    // The noise operation has no parameter and takes a fixed 5 points, so it is called with no
    // argument.
    ASSERT_TRUE(Call(c.op, std::string(c.op) == "RecibirDañoPorRuido" ? nullptr : &amount));
    EXPECT_FLOAT_EQ(locura->locuraActual, c.expected);
    EXPECT_EQ(locura->isDead, c.dies) << "the death check runs inside the call, not a frame later";
}

// Two rows reach the maximum from different sides: 95 + 20 = 115 is cut to 100 and kills, while 90
// - (-30) = 120 is also cut to 100 but leaves the player alive, because a fall does not check for
// death. Noise takes 30 to 25, and 2 to 0 instead of -3.
INSTANTIATE_TEST_SUITE_P(
    Table, MadnessChanges,
    ::testing::Values(ChangeCase{"rise", 20, "IncrementarLocura", 15, 35, false},
                      ChangeCase{"rise_that_overshoots_kills_at_once", 95, "IncrementarLocura", 20, 100, true},
                      ChangeCase{"rise_exactly_to_the_maximum_kills", 60, "IncrementarLocura", 40, 100, true},
                      ChangeCase{"negative_rise_stops_at_zero", 10, "IncrementarLocura", -50, 0, false},
                      ChangeCase{"fall", 50, "DecrementarLocura", 20, 30, false},
                      ChangeCase{"fall_below_zero_stops_at_zero", 3, "DecrementarLocura", 5, 0, false},
                      ChangeCase{"negative_fall_stops_at_the_maximum_without_killing", 90, "DecrementarLocura", -30,
                                 100, false},
                      ChangeCase{"noise_damage", 30, "RecibirDañoPorRuido", 0, 25, false},
                      ChangeCase{"noise_damage_below_zero_stops_at_zero", 2, "RecibirDañoPorRuido", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Madness, ARiseLandingOnTheMaximumKillsInTheSameFrame) {
    Load();
    locura->locuraActual = 90;
    // The next frame carries the timer past one second, and 90 + 10 is exactly the maximum, so the
    // rise and the death fall in frame 1.
    locura->locuraTimer = 0.99f;
    StepFrames(1);
    EXPECT_TRUE(locura->isDead);
    EXPECT_EQ(FrameOf("La locura actual alcanzó el máximo"), 1);
    // The part of the frame beyond the whole second is dropped and not carried into the next
    // interval.
    EXPECT_FLOAT_EQ(locura->locuraTimer, 0);
}

TEST_F(Madness, AHeldRiseIsNotLostButCatchesUpWithOneRiseOnly) {
    Load();
    StepFrames(1);
    // The temporary argument lives until the end of this call, which is as long as it is needed.
    ASSERT_TRUE(Call("SetButtonPressed", std::make_unique<Json>(true).get()));
    StepSeconds(3);
    EXPECT_FLOAT_EQ(locura->locuraActual, 0);
    EXPECT_NEAR(locura->locuraTimer, 3.0, 0.02) << "the timer runs on while held";

    Json release = false;
    ASSERT_TRUE(Call("SetButtonPressed", &release));
    // The timer stands at about 3 s, past the interval, so the first free frame gives a rise. It
    // then goes back to 0, so three held seconds yield 10 points and not 30.
    StepFrames(1);
    EXPECT_FLOAT_EQ(locura->locuraActual, 10);
    EXPECT_FLOAT_EQ(locura->locuraTimer, 0);
    // 59 frames stay just short of a second, and the two that follow cross it.
    StepFrames(59);
    EXPECT_FLOAT_EQ(locura->locuraActual, 10) << "the next rise is a whole interval later";
    StepFrames(2);
    EXPECT_FLOAT_EQ(locura->locuraActual, 20);
}

TEST_F(Madness, AfterDeathNothingRisesButTheBrainFollowsWhatChanges) {
    Load();
    StepFrames(1);
    locura->deathCause = DeathCause::EnemyTrigger;
    // Below the maximum, so the death comes from the enemy cause and leaves room to see whether
    // madness still moves.
    locura->locuraActual = 70;
    StepFrames(1);
    ASSERT_TRUE(locura->isDead);
    const float timer = locura->locuraTimer;
    // Longer than the one-second interval, so a rise would show, yet shorter than the 1.5 s wait
    // before the scene change, so the player is still there.
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(locura->locuraActual, 70);
    EXPECT_FLOAT_EQ(locura->locuraTimer, timer);
    locura->DecrementarLocura(40);
    StepFrames(1);
    // 70 - 40 leaves 30, shown as 0.3: the image is still updated after death although the timer
    // stands.
    EXPECT_FLOAT_EQ(brain->FillAmount(), 0.3f);
}

TEST_F(Madness, WhileTimeStandsStillNeitherMadnessNorTheGameOverWaitMoves) {
    Load();
    StepFrames(2 * 64, kExactDt);
    Time::SetTimeScale(0);
    // Three seconds' worth of frames run, but the game clock adds nothing to the timer, so the 20
    // points from the first two seconds remain.
    StepFrames(3 * 64, kExactDt);
    EXPECT_FLOAT_EQ(locura->locuraActual, 20);
    Time::SetTimeScale(1);
    locura->locuraActual = 100;
    StepFrames(1);
    ASSERT_TRUE(locura->isDead);
    Time::SetTimeScale(0);
    // The wait before the scene change counts game time, so five seconds of frames at scale 0 use
    // up none of it.
    StepSeconds(5);
    EXPECT_FALSE(log.Contains("Cambiando a la escena: GameOver"));
    Time::SetTimeScale(1);
    // Just over the 1.5 s wait, all of which is still to run when the clock moves again.
    StepSeconds(1.6);
    EXPECT_TRUE(log.Contains("Cambiando a la escena: GameOver"));
}

TEST_F(Madness, WithoutMovementOrLookTheDeathStillRuns) {
    // With neither component on the player, `mover` and `look` stay null, and the death has to
    // pass over both and still carry out its other steps.
    wiring.movement = false;
    wiring.look = false;
    Load();
    locura->locuraActual = 100;
    StepFrames(1);
    EXPECT_TRUE(locura->isDead);
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_FALSE(feet->Enabled());
    // The wait of 1.5 s and the change of 2.3 s add up to 3.8 s.
    StepSeconds(4);
    EXPECT_TRUE(log.Contains("Scene loaded: GameOver"));
}

// One missing part: `unwire` clears its flag, and `warning` is the piece of text the log has to
// contain. The lambdas in the table capture nothing, so they convert to the plain function
// pointer.
struct SetUpCase {
    const char* name;
    void (*unwire)(Wiring&);
    const char* warning;
    friend void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.name; }
};

class MadnessSetUpErrors : public Madness, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(MadnessSetUpErrors, AMissingPieceIsReportedOnceAndTheRestOfTheDeathRuns) {
    GetParam().unwire(wiring);
    Load();
    // The second frame would reveal a warning that is repeated on each frame.
    StepFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Warn, GetParam().warning), 1) << log.Dump();
    // The count above finds the expected warning; this one shows that no other warning names the
    // component.
    EXPECT_EQ(log.Count(LogLevel::Warn, "LocuraSystem"), 1) << "only the missing piece is reported";
    // From a low value this reaches the maximum, and the death runs inside the call with the part
    // still missing.
    locura->IncrementarLocura(100);
    EXPECT_TRUE(locura->isDead);
    StepSeconds(4);
    EXPECT_TRUE(log.Contains("Scene loaded: GameOver"));
}

// Each row clears a single flag, so a warning can be traced to one missing part.
INSTANTIATE_TEST_SUITE_P(
    Table, MadnessSetUpErrors,
    ::testing::Values(SetUpCase{"no_player_sound", [](Wiring& w) { w.sound = false; }, "PlayerSoundController"},
                      SetUpCase{"no_footsteps", [](Wiring& w) { w.feet = false; }, "FootstepPlayer"},
                      SetUpCase{"no_camera_animator", [](Wiring& w) { w.animator = false; }, "cameraAnimator"},
                      SetUpCase{"no_canvas", [](Wiring& w) { w.canvas = false; }, "elCanvas"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Madness, WithoutAFadeOverlayTheGameOverIsAnErrorLine) {
    wiring.fade = false;
    Load();
    locura->locuraActual = 100;
    StepFrames(1);
    // The overlay is needed only when the 1.5 s wait is over, so the error line appears then and
    // not at the start.
    StepSeconds(1.6);
    EXPECT_EQ(log.Count(LogLevel::Error, "LocuraSystem: no hay ScreenFade en la escena para cambiar a GameOver"), 1);
    // Longer than the 2.3 s a scene change takes, so one that had begun would have finished and
    // been logged.
    StepSeconds(3);
    EXPECT_FALSE(log.Contains("Scene loaded: GameOver"));
}

} // namespace
} // namespace locura::test
