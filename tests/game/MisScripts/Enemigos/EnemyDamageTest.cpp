/*
 * Tests the scripts through which enemies hurt the player, and a hazard that hurts enemies. The
 * rig builds a player with camera, lamp and madness meter; each test adds a trigger volume or an
 * enemy, steps frames of a fixed length, and reads component state, log lines and recorded sounds.
 * Most timings are counted in physics steps of 0.02 s, so 50 steps make one second. Fields are set
 * after a component is added but before the first step, which is when the scripts begin to act on
 * them.
 */
#include "engine/agents/EnemyAI.h"
#include "engine/agents/EnemyAttack.h"
#include "engine/agents/EnemyHealth.h"
#include "engine/agents/NavMover.h"
#include "engine/physics/Rigidbody.h"
#include "game/MisScripts/Enemigos/ChequearPlayerDead.h"
#include "game/MisScripts/Enemigos/DamageActivator.h"
#include "game/MisScripts/Enemigos/DamageAnimator.h"
#include "game/MisScripts/Enemigos/DamageEnemy.h"
#include "game/MisScripts/Enemigos/DamageOverTime.h"
#include "game/MisScripts/Enemigos/VerificarAtaque.h"
#include "game/menu/GameSettings.h"
#include "engine/core/Prefs.h"
#include "tests/game/MisScripts/Enemigos/EnemyRig.h"

namespace locura::test {
namespace {

class EnemyDamage : public EnemyRig {
protected:
    DamageEnemy* damage = nullptr;

    /// The player standing in an enemy's damage volume of type `type`.
    void Touching(const std::string& type) {
        // The player comes first, because the damage script looks for an object tagged Player and
        // is left without one if none exists at that time.
        MakePlayer();
        damage = Volume("damage", {0, 1, 0})->AddComponent<DamageEnemy>();
        damage->tipoEnemigo = type;
    }
    // Gives the index of the first active figure, in the order of kFigures, or -1 when none shows.
    // It needs MakePlayer to have filled the array, since the entries are null before that.
    int ShownFigure() const {
        for (size_t i = 0; i < figures.size(); ++i)
            if (figures[i]->ActiveSelf()) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(EnemyDamage, OneStepOfContactFreezesThePlayerAndTheMeterRunsTheEnemyDeath) {
    Touching("Sombra");
    // A single frame of one physics step: the contact and the meter's check must both happen
    // within it.
    StepFrames(1, Time::kPhysicsStep);
    EXPECT_TRUE(movement->IsDead()) << "frozen in the step of contact";
    EXPECT_TRUE(locura->isDead) << "the meter's own death check in the same frame";
    EXPECT_EQ(locura->deathCause, DeathCause::None) << "turned back as it killed";
    EXPECT_TRUE(noise->Enabled());
    EXPECT_FALSE(lamp->Enabled());
    // The test assigned none of these three references; the script has to find them on the player
    // by itself.
    EXPECT_EQ(damage->playerCamera.Get(), camera);
    EXPECT_EQ(damage->playerLight.Get(), lamp);
    EXPECT_EQ(damage->locuraSystem.Get(), locura);
}

TEST_F(EnemyDamage, TheKillersFigureIsTheOneNamedExactly) {
    // Each number is an index into the rig's figures, and -1 means that no figure shows. The
    // lower-case "sombra" proves that the comparison minds case.
    const std::pair<const char*, int> cases[] = {{"Sombra", 0}, {"Cerdo", 1}, {"Gnomo", 2}, {"Palo", 3},
                                                 {"Pin", 4},    {"sombra", -1}, {"Lobo", -1}};
    for (const auto& [type, figure] : cases) {
        SCOPED_TRACE(type);
        // The roots are gathered first and destroyed afterwards, so the world is not changed while
        // it is being walked. Children are left out of the list because they go with their parent,
        // and their pointers would then dangle.
        std::vector<SceneObject*> roots;
        world.ForEachObject([&](SceneObject& o) { if (!o.Parent()) roots.push_back(&o); });
        for (SceneObject* o : roots) world.DestroyNow(o);
        StepFrames(1);
        Touching(type);
        PhysicsSteps(2);
        EXPECT_EQ(ShownFigure(), figure);
    }
}

TEST_F(EnemyDamage, AStayingPlayerGetsOneShakeAndOneDropPerDeathNotOnePerStep) {
    Touching("Cerdo");
    PhysicsSteps(1);
    EXPECT_EQ(damage->RunningRoutineCount(), 2) << "the shake and the drop";
    PhysicsSteps(20);
    // An upper bound, since either routine may end first. After 21 steps, about 0.42 s, a new pair
    // per step would have pushed the count far past two.
    EXPECT_LE(damage->RunningRoutineCount(), 2) << "still only those two while the player stays inside";
    Transform& view = camera->GetTransform();
    bool shook = false;
    // Looks at several steps because one random offset can happen to be close to zero. The first
    // of these samples still fall within the 0.5 s shake.
    for (int i = 0; i < 10; ++i) {
        PhysicsSteps(1);
        shook = shook || std::abs(view.LocalPosition().x) > 1e-4f;
    }
    PhysicsSteps(30);  // past both 0.5 s
    EXPECT_EQ(damage->RunningRoutineCount(), 0);
    EXPECT_TRUE(noise->Enabled()) << "the noise stays";
    const float y = view.LocalPosition().y;
    // Both routines last 0.5 s, so which one writes the height last is left open: the drop leaves
    // 0, the shake leaves 2.
    EXPECT_TRUE(y == 0 || y == 2) << "ends on the drop or on the shake's end height, got " << y;
}

// The player's camera-shake setting scales the reach of the shake (none at 0 %), never its
// length: the death runs as long.
TEST_F(EnemyDamage, TheShakeSettingScalesItsReach) {
    // The reach is the intensity set below times the setting: 0.2 * 0.25 = 0.05. A setting of 0
    // must give no movement at all.
    for (auto [setting, reach] : {std::pair{0.25f, 0.05f}, {0.0f, 0.0f}}) {
        SCOPED_TRACE(setting);
        // Stored settings outlive a single pass, so each one starts from the defaults.
        Prefs::ResetForTests();
        GameSettings::SetVolume(GameSettings::kCameraShake, setting);
        std::vector<SceneObject*> roots;
        world.ForEachObject([&](SceneObject& o) { if (!o.Parent()) roots.push_back(&o); });
        for (SceneObject* o : roots) world.DestroyNow(o);
        StepFrames(1);
        Touching("Sombra");
        // A 1 s shake and a drop only after 5 s keep the drop out of the measured 40 steps, which
        // last 0.8 s.
        damage->shakeIntensity = 0.2f;
        damage->shakeDuration = 1;
        damage->disableDelay = 5;
        // Taken before the first contact, so it is the camera's resting place and not a shaken
        // one.
        const glm::vec3 origin = camera->GetTransform().LocalPosition();
        float largest = 0;
        for (int i = 0; i < 40; ++i) {
            PhysicsSteps(1);
            const glm::vec3 d = camera->GetTransform().LocalPosition() - origin;
            largest = std::max({largest, std::abs(d.x), std::abs(d.y)});
        }
        EXPECT_LE(largest, reach + 1e-5f);
        // The lower bound shows that the shake has shrunk rather than vanished: with a reach of
        // 0.05 the largest offset must pass 0.0125. For a reach of 0 there is nothing to exceed.
        if (reach > 0) {
            EXPECT_GT(largest, reach / 4);
        }
        PhysicsSteps(20);
        // 60 steps have passed, 1.2 s against a 1 s shake, so the end height must be there even
        // for the setting that allowed no movement.
        EXPECT_EQ(camera->GetTransform().LocalPosition().y, 2) << "the shake still ends when it did";
    }
    // Puts the defaults back so that the shake setting does not leak into later tests.
    Prefs::ResetForTests();
}

TEST_F(EnemyDamage, TheShakeMovesTheCameraWithinItsIntensityFromTheFirstStep) {
    Touching("Sombra");
    damage->shakeIntensity = 0.2f;
    damage->shakeDuration = 1;
    damage->disableDelay = 5;
    const glm::vec3 origin = camera->GetTransform().LocalPosition();
    // One step runs before the first reading, so the loop's first sample is already the shake's
    // first offset.
    PhysicsSteps(1);
    float largest = 0;
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 d = camera->GetTransform().LocalPosition() - origin;
        // The offset is only sideways and up or down, never along the view.
        EXPECT_EQ(d.z, 0);
        largest = std::max({largest, std::abs(d.x), std::abs(d.y)});
        EXPECT_LE(std::max(std::abs(d.x), std::abs(d.y)), 0.2f + 1e-5f);
        PhysicsSteps(1);
    }
    EXPECT_GT(largest, 0.05f);
    PhysicsSteps(20);
    EXPECT_EQ(camera->GetTransform().LocalPosition().y, 2) << "the shake ends at height 2";
    // 261 steps in all, about 5.2 s, which is past the 5 s delay of the drop.
    PhysicsSteps(200);
    EXPECT_EQ(camera->GetTransform().LocalPosition().y, 0) << "then the drop";
}

TEST_F(EnemyDamage, WithoutAPlayerItLogsOnceAndAContactDoesNothing) {
    Make("floor")->AddComponent<BoxCollider>()->SetSize({40, 0.1f, 40});
    damage = Volume("damage", {0, 1, 0})->AddComponent<DamageEnemy>();
    // Switching the object off and on again would bring a second warning if the message came with
    // each activation. The count below allows one.
    damage->Object().Deactivate();
    damage->Object().Activate();
    SceneObject* stranger = Make("stranger");
    stranger->SetTag("Player");  // tagged after the search: the volume still has no player
    stranger->GetTransform().SetPosition({0, 0, 0});
    // The stranger's capsule stands in the middle of the volume, so there is a real contact for
    // the script to ignore.
    stranger->AddComponent<CharacterCapsule>()->SetCenter({0, 1, 0});
    PhysicsSteps(5);
    EXPECT_EQ(log.Count(LogLevel::Warn, "DamageEnemy en \"damage\": no hay ningún objeto con la etiqueta Player"), 1)
        << log.Dump();
    EXPECT_EQ(damage->RunningRoutineCount(), 0);
}

TEST_F(EnemyDamage, ActivatorHoldsItsColliderOnForTheDurationFromEachCall) {
    MakePlayer();
    SceneObject* enemy = Volume("attack", {5, 1, 5});
    auto* box = enemy->GetComponent<BoxCollider>();
    auto* activator = enemy->AddComponent<DamageActivator>();
    activator->targetCollider = box;
    StepFrames(1, 0.1f);
    EXPECT_FALSE(box->Enabled()) << "off from the first frame";
    // The clock of this part starts here: the second call comes at 0.4 s and the check at 0.8 s.
    activator->ActivateDamageCollider();
    EXPECT_TRUE(box->Enabled());
    StepFrames(4, 0.1f);
    activator->ActivateDamageCollider();  // a second call 0.4 s into the first
    StepFrames(4, 0.1f);
    EXPECT_FALSE(box->Enabled()) << "the first routine's end switches it off at 0.8 s";
    StepFrames(5, 0.1f);
    // Another 0.5 s on, the end of the second routine must not have turned the box back on.
    EXPECT_FALSE(box->Enabled());

    auto* lonely = Make("lonely")->AddComponent<DamageActivator>();
    StepFrames(1);
    EXPECT_FALSE(lonely->Enabled()) << "no collider: it switches itself off";
    // A call on the disabled component must start no routine, as there is no collider to hold on.
    lonely->ActivateDamageCollider();
    EXPECT_EQ(lonely->RunningRoutineCount(), 0);
}

// Attack has a clip of 1 s and leaves by itself only after 1.5 plays, so the end of the first full
// play falls while the state is still active. The Calm trigger gives a way out before the play is
// complete.
constexpr const char* kAttackController = R"({
  "format": "locura-animator/1",
  "parameters": [ { "name": "Attack", "type": "trigger" }, { "name": "Calm", "type": "trigger" } ],
  "layers": [ { "name": "Base", "defaultState": "Idle",
    "states": [ { "name": "Idle" }, { "name": "Attack", "clip": { "length": 1.0 } } ],
    "transitions": [
      { "from": "Idle", "to": "Attack", "conditions": [ { "param": "Attack", "is": "set" } ] },
      { "from": "Attack", "to": "Idle", "conditions": [ { "param": "Calm", "is": "set" } ] },
      { "from": "Attack", "to": "Idle", "exitTime": 1.5 } ] } ]
})";

TEST_F(EnemyDamage, AnimatorHookHoldsTheColliderForOneFullPlayOfItsState) {
    SceneObject* enemy = Make("enemy");
    Animator& animator = AnimatorFrom(*enemy, kAttackController);
    SceneObject* hand = Volume("hand", {0, 1, 0});
    auto* box = hand->GetComponent<BoxCollider>();
    // Starts switched off, so that finding it enabled later can only be the hook's work.
    box->SetEnabled(false);
    auto* hook = enemy->AddComponent<DamageAnimator>();
    hook->targetGameObject = hand;
    StepFrames(1, 0.1f);
    animator.SetTrigger("Attack");
    StepFrames(1, 0.1f);
    EXPECT_TRUE(box->Enabled());
    EXPECT_TRUE(hook->isColliderActive);
    StepFrames(8, 0.1f);
    EXPECT_TRUE(box->Enabled()) << "0.9 of a play";
    // Two more frames pass the end of the first play but not the exit at 1.5, so the collider goes
    // off because of the play and not because the state was left.
    StepFrames(2, 0.1f);
    EXPECT_FALSE(box->Enabled()) << "off once it played through";
    EXPECT_FALSE(hook->isColliderActive);

    // Left early: the collider stays on until the state plays through again.
    StepFrames(10, 0.1f);  // back to Idle by exit time
    animator.SetTrigger("Attack");
    StepFrames(2, 0.1f);
    // Only about 0.2 of the play has run, well short of the point where the hook would turn the
    // collider off.
    animator.SetTrigger("Calm");
    StepFrames(3, 0.1f);
    EXPECT_EQ(animator.GetCurrentStateInfo(0).name, "Idle");
    EXPECT_TRUE(box->Enabled());
}

TEST_F(EnemyDamage, ADeadPlayerStopsTheEnemyAndHidesItEveryFrame) {
    MakePlayer();
    SceneObject* enemy = Make("enemy");
    enemy->GetTransform().SetPosition({5, 0, 5});
    auto* body = enemy->AddComponent<Rigidbody>();
    auto* mover = enemy->AddComponent<NavMover>();
    auto* attack = enemy->AddComponent<EnemyAttack>();
    auto* ai = enemy->AddComponent<EnemyAI>();
    SceneObject* mesh = Make("mesh");
    mesh->SetParent(enemy, false);
    SceneObject* aviso = Make("aviso");
    auto* check = enemy->AddComponent<ChequearPlayerDead>();
    // These four references are set by hand. The mover and the body are left unset, and the script
    // must pick them up from its own object, as checked below.
    check->enemyAI = ai;
    check->scriptDeAtaque = attack;
    check->elMesh = mesh;
    check->avisoGameObject = aviso;
    StepFrames(3);
    EXPECT_TRUE(ai->Enabled()) << "the player lives";
    EXPECT_EQ(check->navMover.Get(), mover);
    EXPECT_EQ(check->rb.Get(), body);
    // Sets the dead flag on the movement controller directly, so the test needs neither an attack
    // nor the madness meter.
    movement->SetDeadState(true);
    StepFrames(1);
    EXPECT_FALSE(mover->Enabled());
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(aviso->ActiveSelf());
    EXPECT_FALSE(ai->Enabled());
    EXPECT_FALSE(attack->Enabled());
    EXPECT_FALSE(mesh->ActiveSelf());
    ai->SetEnabled(true);
    StepFrames(1);
    EXPECT_FALSE(ai->Enabled()) << "again every frame";
}

TEST_F(EnemyDamage, EyesAndTheAttackSoundFollowTheAttackStateOncePerAttack) {
    SceneObject* enemy = Make("enemy");
    AudioSource* breath = enemy->AddComponent<AudioSource>();
    // This source sits on the enemy itself, where the script finds it as its own sound. The attack
    // sound gets a source on another object, so the two can be told apart.
    breath->clip = SineClip("breath", 5);
    breath->loop = true;
    breath->Play();
    auto* attack = enemy->AddComponent<EnemyAttack>();
    // The enabled state of this component stands for attacking: the test drives the script by
    // switching it on and off.
    attack->SetEnabled(false);
    SceneObject* eyes = Make("eyes");
    SceneObject* mouth = Make("mouth");
    AudioSource* mouthSource = mouth->AddComponent<AudioSource>();
    auto* verify = enemy->AddComponent<VerificarAtaque>();
    verify->scriptDeAtaque = attack;
    verify->audioSource = mouthSource;
    verify->audioAtaque = SineClip("attack", 3);
    verify->losOjos = eyes;
    verify->detenerAudioEnemigoMismo = true;
    StepFrames(1);
    EXPECT_FALSE(eyes->ActiveSelf());
    EXPECT_EQ(verify->audioEnemigoMismo.Get(), breath);

    attack->SetEnabled(true);
    // Ten frames of one attack, so a script that started the clip on each frame would show ten
    // starts.
    StepFrames(10);
    EXPECT_TRUE(eyes->ActiveSelf());
    EXPECT_TRUE(mouthSource->IsPlaying());
    EXPECT_FALSE(breath->IsPlaying()) << "its own breath is silenced while attacking";
    EXPECT_EQ(StartedClips("attack").size(), 1u) << "once per attack";

    attack->SetEnabled(false);
    StepFrames(1);
    EXPECT_FALSE(eyes->ActiveSelf());
    EXPECT_FALSE(mouthSource->IsPlaying());
    attack->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(StartedClips("attack").size(), 2u) << "a new attack starts it again";

    // The attack component itself stays enabled. Only the reference is emptied, so a script that
    // kept its last answer would leave the eyes on.
    verify->scriptDeAtaque.Reset();
    StepFrames(1);
    EXPECT_FALSE(eyes->ActiveSelf()) << "no attack state: not attacking";
}

// Rig for the damage volume that hurts enemies. The player is placed far from it, and each test
// puts its enemies inside.
class Hazard : public EnemyRig {
protected:
    DamageOverTime* hazard = nullptr;
    // Plain pointers to objects that the world keeps. The `ai` pointer is null for an enemy built
    // without an agent.
    struct Enemy {
        SceneObject* object;
        EnemyAI* ai;
        EnemyHealth* health;
    };
    Enemy MakeEnemy(const std::string& name, const glm::vec3& at, bool withAgent = true) {
        SceneObject* o = Make(name);
        o->SetTag("Enemy");
        o->GetTransform().SetPosition(at);
        // Kinematic, so neither gravity nor contacts move the enemy out of the place it was given.
        o->AddComponent<Rigidbody>()->SetKinematic(true);
        o->AddComponent<BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
        o->GetComponent<BoxCollider>()->SetCenter({0, 0.9f, 0});
        EnemyAI* ai = withAgent ? o->AddComponent<EnemyAI>() : nullptr;
        // Members of a braced list are evaluated from left to right, and the agent was added a
        // line earlier, so the health component always comes last.
        return {o, ai, o->AddComponent<EnemyHealth>()};
    }
    void SetUp() override {
        EnemyRig::SetUp();
        MakePlayer({-10, 0, -10});
        hazard = Volume("hazard", {0, 1, 0}, {3, 2, 3})->AddComponent<DamageOverTime>();
    }
};

TEST_F(Hazard, HurtsAnEnemyOncePerIntervalAndKillsItWhenItsHealthIsGone) {
    Enemy e = MakeEnemy("enemy", {0, 0, 0});
    EXPECT_EQ(e.health->CurrentHealth(), 50);
    PhysicsSteps(1);
    const double firstHit = Time::Clock();
    EXPECT_EQ(e.health->CurrentHealth(), 40);
    EXPECT_EQ(e.ai->State(), EnemyState::Hit);
    // Together with the first step this makes 50 inside the volume, but only 0.98 s since the hit,
    // so the second one is not yet due.
    PhysicsSteps(49);
    EXPECT_EQ(e.health->CurrentHealth(), 40) << "within the second";
    EXPECT_EQ(log.Count("El enemigo ha entrado en el trigger"), 50) << "every step inside";
    // The limit is 6 s, comfortably more than the 4 s the kill should need.
    ASSERT_TRUE(StepUntil([&] { return e.health->CurrentHealth() <= 0; }, 300, Time::kPhysicsStep));
    EXPECT_EQ(e.ai->State(), EnemyState::Death);
    EXPECT_TRUE(hazard->isEnemyDead);
    EXPECT_EQ(log.Count("El enemigo está muerto"), 1);
    // 50 health at 10 a hit takes five hits, with four waits between them. Each wait can run over
    // by up to one step, hence the tolerance of four steps.
    EXPECT_NEAR(Time::Clock() - firstHit, 4.0, 4 * Time::kPhysicsStep + 1e-3) << "five hits, a second apart (each on the first step not before its time)";
}

TEST_F(Hazard, AfterItsFirstKillASecondEnemyPassesUnharmed) {
    Enemy first = MakeEnemy("first", {0, 0, 0});
    // Exactly one hit's worth, so the first step already kills it.
    first.health->SetCurrentHealth(10);
    PhysicsSteps(1);
    ASSERT_TRUE(hazard->isEnemyDead);
    Enemy second = MakeEnemy("second", {0.5f, 0, 0.5f});
    // 200 steps are 4 s, long enough for several hits if the hazard still worked.
    PhysicsSteps(200);
    EXPECT_EQ(second.health->CurrentHealth(), 50);
}

TEST_F(Hazard, ChildCollidersAndEnemiesWithoutAnAgentAreNotHurtButTheWaitStillRuns) {
    // Built outside the volume and moved in after the arm is attached, so that no step sees the
    // parent's own collider in contact.
    Enemy parent = MakeEnemy("parent", {8, 0, 8});
    SceneObject* arm = Make("arm");
    arm->SetTag("Enemy");
    arm->SetParent(parent.object, false);
    arm->AddComponent<BoxCollider>();
    parent.object->GetTransform().SetPosition({0, 0, 0});
    parent.object->GetComponent<BoxCollider>()->SetEnabled(false);  // only the child touches
    PhysicsSteps(5);
    EXPECT_EQ(parent.health->CurrentHealth(), 50);
    EXPECT_EQ(log.Count("El enemigo ha entrado en el trigger"), 0);

    Enemy statue = MakeEnemy("statue", {0, 0, 0}, false);
    PhysicsSteps(1);
    EXPECT_EQ(statue.health->CurrentHealth(), 50);
    // The next hit is set one second ahead although nothing was hurt, so an enemy without an agent
    // still uses up the hazard's turn.
    EXPECT_NEAR(hazard->nextDamageTime, Time::Clock() + 1, 0.03) << "the interval starts anyway";
}

} // namespace
} // namespace locura::test
