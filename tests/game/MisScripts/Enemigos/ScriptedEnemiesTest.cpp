/*
 * Tests the scripted enemy behaviours: a figure that follows behind the player's back, warnings,
 * groups of enemies shown one after another, a toy that counts before it wakes, a ragdoll and the
 * final scene. Tests with a trigger move the player's feet in or out of a volume and then step,
 * because entry and exit are noticed only when physics runs. They check timing by the clock, and
 * choices by which objects are active, which sounds started or what was logged.
 */
#include "engine/agents/EnemyAI.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "game/MisScripts/Enemigos/ActivandoPeluche.h"
#include "game/MisScripts/Enemigos/ChequearPlayerDead.h"
#include "game/MisScripts/Enemigos/ControlDeEnemigos.h"
#include "game/MisScripts/Enemigos/DuendeAviso.h"
#include "game/MisScripts/Enemigos/EnemyAviso.h"
#include "game/MisScripts/Enemigos/EnemyController.h"
#include "game/MisScripts/Enemigos/EnemyFollow.h"
#include "game/MisScripts/Enemigos/EventosChica.h"
#include "game/MisScripts/Enemigos/FinalScript.h"
#include "game/MisScripts/Enemigos/LookAtPlayer.h"
#include "game/MisScripts/Enemigos/MoveGnomoToRandomSpawn.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "tests/game/MisScripts/Enemigos/EnemyRig.h"

namespace locura::test {
namespace {

using ScriptedEnemies = EnemyRig;

/// Walks the player's capsule into and out of a volume.
void PutPlayer(SceneObject& player, const glm::vec3& feet) { player.GetTransform().SetPosition(feet); }

TEST_F(ScriptedEnemies, FollowMovesOnlyWhileThePlayerIsBehindTheFigure) {
    struct Case {
        const char* name;
        glm::vec3 player;  // the figure stands at the origin facing +Z
        bool moves;
    };
    // The angled points lie on a circle of radius 2 around the figure, measured from its facing.
    // For 150 degrees that is x = 1, z = -1.73, and since the comparison is strictly greater, that
    // point does not count as behind. Straight above leaves no flat direction at all, and must
    // count as not behind too.
    const Case cases[] = {
        {"in front", {0, 0, 2}, false},
        {"straight behind", {0, 0, -2}, true},
        {"exactly 150 degrees", {2 * std::sin(glm::radians(150.0f)), 0, 2 * std::cos(glm::radians(150.0f))}, false},
        {"160 degrees", {2 * std::sin(glm::radians(160.0f)), 0, 2 * std::cos(glm::radians(160.0f))}, true},
        {"straight above", {0, 3, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the angle alone first, without a world, so a failure here points to the formula
        // and not to the trigger handling.
        EXPECT_EQ(EnemyFollow::FlatAngle(c.player, {0, 0, 1}) > 150, c.moves);
    }
    MakePlayer({0, 0, -2});
    auto* follow = Volume("figure", {0, 1, 0}, {6, 4, 6})->AddComponent<EnemyFollow>();
    // Puts the figure itself at the origin. The box is 6 deep, so a player 2 units behind is still
    // inside.
    follow->GetTransform().SetPosition({0, 0, 0});
    PhysicsSteps(1);
    ASSERT_TRUE(follow->isPlayerInTrigger);
    EXPECT_EQ(log.Count("Jugador en el trigger del enemigo."), 1);
    const glm::vec3 before = follow->GetTransform().Position();
    PhysicsSteps(1);
    // A speed of 5 units a second over one 0.02 s step is 0.1 units.
    EXPECT_NEAR(glm::distance(follow->GetTransform().Position(), before), 5 * Time::kPhysicsStep, 1e-4f);
    EXPECT_GE(log.Count("Jugador le dio la espalda al enemigo."), 2);
    // Still inside the box but now on the side the figure faces, so only the angle has changed the
    // outcome.
    PutPlayer(*player, {0, 0, 2});
    PhysicsSteps(1);
    EXPECT_GE(log.Count("Jugador está de frente al enemigo. El enemigo se queda quieto."), 1);
    PutPlayer(*player, {20, 0, 20});
    PhysicsSteps(1);
    EXPECT_FALSE(follow->isPlayerInTrigger);
    EXPECT_EQ(log.Count("Jugador salió del trigger del enemigo."), 1);
}

TEST_F(ScriptedEnemies, AvisoOutlinesOnlyTheFirstWarningAndLeavingEndsItAtOnce) {
    MakePlayer({10, 0, 10});
    auto* aviso = Volume("aviso", {0, 1, 0})->AddComponent<EnemyAviso>();
    aviso->audioAviso = SineClip("aviso", 0.5);
    PhysicsSteps(1);
    // The test never assigned the effect: the script must find the one on the player's camera.
    EXPECT_EQ(aviso->edgeDetection.Get(), edges);
    PutPlayer(*player, {0, 0, 0});
    PhysicsSteps(1);
    EXPECT_TRUE(aviso->isAvisoActive);
    EXPECT_TRUE(edges->Enabled());
    EXPECT_EQ(StartedClips("aviso").size(), 1u);
    PutPlayer(*player, {10, 0, 10});
    PhysicsSteps(1);
    EXPECT_FALSE(edges->Enabled()) << "leaving ends the outline at once";
    EXPECT_FALSE(aviso->isAvisoActive);
    // 110 steps are 2.2 s. The first warning's 2 s have run out by then, so nothing left of it can
    // cut the second one short.
    PhysicsSteps(110);  // the first wait ends meanwhile
    PutPlayer(*player, {0, 0, 0});
    PhysicsSteps(1);
    EXPECT_TRUE(aviso->isAvisoActive);
    EXPECT_FALSE(edges->Enabled()) << "the second warning is the sound alone";
    EXPECT_EQ(StartedClips("aviso").size(), 2u);
    // With the step of entry this is a little over 2 s, just enough for the warning to end while
    // the player stays inside.
    PhysicsSteps(101);
    EXPECT_FALSE(aviso->isAvisoActive) << "over after 2 s";

    // Lies in the same place as the first volume, which has already used up its one outline. If
    // the outline shows again, it comes from this one.
    auto* silent = Volume("silent", {0, 1, 0})->AddComponent<EnemyAviso>();  // no clip
    PutPlayer(*player, {10, 0, 10});
    PhysicsSteps(2);
    PutPlayer(*player, {0, 0, 0});
    PhysicsSteps(1);
    EXPECT_TRUE(silent->isAvisoActive) << "a warning without a sound still runs";
    EXPECT_TRUE(edges->Enabled());
    // No step follows before the check, so the outline must be cleared by the destruction itself.
    world.DestroyNow(&silent->Object());
    EXPECT_FALSE(edges->Enabled()) << "destroyed mid-warning: the outline goes";
}

TEST_F(ScriptedEnemies, DuendeWarnsTwiceThenShowsTheGnomeOnlyOnTheFirstEntry) {
    MakePlayer({10, 0, 10});
    SceneObject* gnome = Make("gnome");
    gnome->SetActive(false);
    SceneObject* volume = Volume("duende", {0, 1, 0});
    volume->AddComponent<AudioSource>();
    auto* duende = volume->AddComponent<DuendeAviso>();
    duende->objetoParaActivar = gnome;
    duende->sonidosAviso = {SineClip("duende", 0.2)};
    PhysicsSteps(1);
    PutPlayer(*player, {0, 0, 0});
    PhysicsSteps(1);
    // All later times count from this step: one sound, a second about 1 s after it, and the gnome
    // at 3 s.
    const double entered = Time::Clock();
    // Gives up after 400 steps, or 8 s, so a gnome that never appears fails the test rather than
    // hanging it.
    ASSERT_TRUE(StepUntil([&] { return gnome->ActiveSelf(); }, 400, Time::kPhysicsStep));
    EXPECT_NEAR(Time::Clock() - entered, 3, 0.03);
    const std::vector<double> starts = StartTimes("duende");
    ASSERT_EQ(starts.size(), 2u) << "one sound in the list plays twice";
    EXPECT_NEAR(starts[1] - starts[0], 1, 0.03);
    PutPlayer(*player, {10, 0, 10});
    PhysicsSteps(2);
    PutPlayer(*player, {0, 0, 0});
    // 6 s is twice the length of the whole sequence, so a second run would have shown up.
    PhysicsSteps(300);
    EXPECT_EQ(StartTimes("duende").size(), 2u) << "spent";

    // An empty list has nothing to draw from: no sound, the gnome still shows.
    SceneObject* second = Make("second gnome");
    second->SetActive(false);
    // This volume has no AudioSource either, so the script must get through its waits without
    // touching one.
    auto* empty = Volume("empty duende", {0, 1, 0})->AddComponent<DuendeAviso>();
    empty->objetoParaActivar = second;
    // The player has to leave first. Standing in the spot where the new volume was made might not
    // count as a fresh entry for the test's purpose.
    PutPlayer(*player, {10, 0, 10});
    PhysicsSteps(2);
    PutPlayer(*player, {0, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return second->ActiveSelf(); }, 400, Time::kPhysicsStep));
}

TEST_F(ScriptedEnemies, ThePoolShowsItsFirstAtOnceAndTheRestOneAtATimeUntilEmpty) {
    std::vector<SceneObject*> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(Make("enemy " + std::to_string(i)));
        members.back()->SetActive(false);
    }
    auto* pool = Make("pool")->AddComponent<ControlDeEnemigos>();
    for (SceneObject* m : members) pool->enemigos.emplace_back(m);
    // The first frame shows member 0 and takes it out of the waiting list, which leaves two.
    StepFrames(1);
    EXPECT_TRUE(members[0]->ActiveSelf());
    EXPECT_EQ(pool->enemigosNoActivados.size(), 2u);
    // The order of the rest is random, so the test checks only that two calls use up the two that
    // remain.
    pool->ActivarRandomEnemigo();
    pool->ActivarRandomEnemigo();
    for (SceneObject* m : members) EXPECT_TRUE(m->ActiveSelf());
    // One call too many: it must log and leave the group as it is.
    pool->ActivarRandomEnemigo();
    EXPECT_EQ(log.Count(LogLevel::Info, "No quedan enemigos por activar."), 1);

    auto* single = Make("single")->AddComponent<ControlDeEnemigos>();
    single->enemigos.emplace_back(Make("alone"));
    StepFrames(1);
    single->ActivarRandomEnemigo();
    // The log keeps the line from the first pool, so two means one more from this pool. Its only
    // member was used at start, leaving nothing for the call.
    EXPECT_EQ(log.Count(LogLevel::Info, "No quedan enemigos por activar."), 2) << "a single member is spent at once";
}

TEST_F(ScriptedEnemies, ControllerShowsTheNextMemberOnEachEntryAndAnEmptyPoolDoesNothing) {
    MakePlayer({10, 0, 10});
    std::vector<SceneObject*> members;
    for (int i = 0; i < 3; ++i) {
        members.push_back(Make("member " + std::to_string(i)));
        members.back()->SetActive(false);
    }
    auto* controller = Volume("pass", {0, 1, 0})->AddComponent<EnemyController>();
    for (SceneObject* m : members) controller->enemigos.emplace_back(m);
    // Shares the place of the filled volume and gets the same four entries. Its index must stay at
    // -1, which also shows that it never wraps around a count of zero.
    auto* empty = Volume("empty pass", {0, 1, 0})->AddComponent<EnemyController>();
    std::vector<int> shown;
    for (int pass = 0; pass < 4; ++pass) {
        PutPlayer(*player, {0, 0, 0});
        PhysicsSteps(1);
        // Notes every active member in each pass. Two shown at once would make the list longer and
        // fail the comparison.
        for (int i = 0; i < 3; ++i)
            if (members[static_cast<size_t>(i)]->ActiveSelf()) shown.push_back(i);
        PutPlayer(*player, {10, 0, 10});
        PhysicsSteps(1);
        for (SceneObject* m : members) EXPECT_FALSE(m->ActiveSelf()) << "hidden on leaving";
    }
    // The fourth entry wraps back to the first of the three members.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(empty->enemigoActual, -1);
}

TEST_F(ScriptedEnemies, TheGnomeGoesToASpawnPointOrTheErrorIsLogged) {
    SceneObject* gnome = Make("gnome");
    auto* mover = Make("spawner")->AddComponent<MoveGnomoToRandomSpawn>();
    SceneObject* point = Make("point");
    point->GetTransform().SetPosition({3, 0, 4});
    point->GetTransform().SetEulerAngles({0, 90, 0});
    // With a single point the random choice can have only one result, so the position can be
    // checked exactly.
    mover->spawnPoints.emplace_back(&point->GetTransform());
    mover->gnomo = gnome;
    auto* none = Make("no points")->AddComponent<MoveGnomoToRandomSpawn>();
    // Shares the gnome but has no points: it must log the error and leave the position set by the
    // other spawner alone.
    none->gnomo = gnome;
    StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "No se han asignado puntos de aparición en la lista."), 1);
    EXPECT_EQ(gnome->GetTransform().Position(), glm::vec3(3, 0, 4));
    // A turn of 90 degrees about Y takes the forward axis from +Z to +X, so the gnome takes over
    // the rotation of the point as well as its position.
    EXPECT_LT(glm::distance(gnome->GetTransform().Forward(), glm::vec3(1, 0, 0)), 1e-4f);
}

TEST_F(ScriptedEnemies, LookAtPlayerKeepsFacingTheTarget) {
    SceneObject* target = Make("target");
    target->GetTransform().SetPosition({0, 2, 5});
    auto* look = Make("head")->AddComponent<LookAtPlayer>();
    look->player = &target->GetTransform();
    StepFrames(1);
    // The target is higher than the head, so the expected direction keeps its upward part: the
    // head tilts as well as turns.
    EXPECT_LT(glm::distance(look->GetTransform().Forward(), glm::normalize(glm::vec3(0, 2, 5))), 1e-4f);
    target->GetTransform().SetPosition({-5, 0, 0});
    StepFrames(1);
    EXPECT_LT(glm::distance(look->GetTransform().Forward(), glm::vec3(-1, 0, 0)), 1e-4f);
}

// Rig for the toy, which keeps its agent asleep during a delay and a spoken count. MakeToy leaves
// the toy inactive, so a test can add more components before it starts the sequence with Activate.
class Peluche : public EnemyRig {
protected:
    SceneObject* toy = nullptr;
    EnemyAI* agent = nullptr;
    ActivandoPeluche* peluche = nullptr;
    // Held both here and by the script, so the test sees the glow keyword change on the same
    // material.
    MaterialPtr material = std::make_shared<Material>();
    void MakeToy(int counts) {
        MakePlayer({10, 0, 10});
        // Made inactive so that the agent, the source and the clips are all in place before the
        // script starts.
        toy = MakeInactive("toy");
        agent = toy->AddComponent<EnemyAI>();
        peluche = toy->AddComponent<ActivandoPeluche>();
        peluche->audioSource = toy->AddComponent<AudioSource>();
        peluche->sonidosConteo = Clips("count", counts, 0.3);
        peluche->pelucheMaterial = material;
    }
};

TEST_F(Peluche, TheAgentWakesAfterTheDelayAndTheCountAndSleepsWhenDisabled) {
    MakeToy(3);
    toy->Activate();
    // No frame has run since Activate, so the agent must be put to sleep during the activation
    // itself.
    EXPECT_FALSE(agent->Enabled());
    EXPECT_TRUE(material->IsKeywordEnabled(Material::kEmissionKeyword));
    const double start = Time::Clock();
    ASSERT_TRUE(StepUntil([&] { return agent->Enabled(); }, 1000, Time::kPhysicsStep));
    // A delay of 2 s plus one second for each of three counts, 5 s in all. The clips last only 0.3
    // s, so the pace does not come from their length.
    EXPECT_NEAR(Time::Clock() - start, 2 + 3 * 1, 0.05);
    EXPECT_EQ(StartedClips("count"), (std::vector<std::string>{"count0", "count1", "count2"}));
    // Both effects are checked without a step: disabling must stop the agent and the glow at once.
    peluche->SetEnabled(false);
    EXPECT_FALSE(agent->Enabled());
    EXPECT_FALSE(material->IsKeywordEnabled(Material::kEmissionKeyword));
    // Two steps are far too short for another delay and count, so waking here means that the
    // finished count is remembered.
    peluche->SetEnabled(true);
    PhysicsSteps(2);
    EXPECT_TRUE(agent->Enabled()) << "a finished count wakes it on the next frame";
}

TEST_F(Peluche, AnEmptyCountWakesItAfterTheDelayAndADeadPlayerIsNotHunted) {
    // No count clips at all: only the 2 s delay is left before the agent wakes.
    MakeToy(0);
    auto* check = toy->AddComponent<ChequearPlayerDead>();
    check->enemyAI = agent;
    toy->Activate();
    const double start = Time::Clock();
    ASSERT_TRUE(StepUntil([&] { return agent->Enabled(); }, 1000, Time::kPhysicsStep));
    EXPECT_NEAR(Time::Clock() - start, 2, 0.05);
    movement->SetDeadState(true);
    // 30 steps give the toy's script plenty of frames in which it could wrongly wake the agent
    // again.
    PhysicsSteps(30);
    EXPECT_FALSE(agent->Enabled()) << "switched off by ChequearPlayerDead, and nobody switches it back on";

    // The same off and on that woke the agent in the test above. Here the dead player has to
    // outweigh the finished count.
    peluche->SetEnabled(false);
    peluche->SetEnabled(true);
    PhysicsSteps(5);
    EXPECT_FALSE(agent->Enabled()) << "not even a new count wakes it for a dead player";
}

TEST_F(ScriptedEnemies, TheGirlGoesLimpOnRAndOnCall) {
    SceneObject* girl = Make("girl");
    Animator& animator = AnimatorFrom(*girl, R"({"format":"locura-animator/1","layers":[{"name":"Base","states":[{"name":"Idle"}]}]})");
    auto* torso = girl->AddComponent<Rigidbody>();
    auto* torsoShape = girl->AddComponent<BoxCollider>();
    SceneObject* arm = Make("arm");
    arm->SetParent(girl, false);
    arm->SetActive(false);  // collected even when inactive
    auto* armBody = arm->AddComponent<Rigidbody>();
    auto* armShape = arm->AddComponent<SphereCollider>();
    arm->SetActive(true);
    auto* chica = girl->AddComponent<EventosChica>();
    StepFrames(1);
    // Before the key is pressed the animator is in charge: bodies are kinematic and shapes are
    // off, so physics does not disturb the pose.
    EXPECT_TRUE(torso->IsKinematic());
    EXPECT_TRUE(armBody->IsKinematic());
    EXPECT_FALSE(torsoShape->Enabled());
    EXPECT_FALSE(armShape->Enabled());
    EXPECT_TRUE(animator.Enabled());
    InputEvent r;
    r.kind = InputEvent::Kind::KeyDown;
    r.key = "R";
    // The key is only queued here and reaches the script in the next stepped frame.
    Input::QueueEvent(r);
    StepFrames(1);
    EXPECT_TRUE(chica->IsRagdoll());
    EXPECT_FALSE(torso->IsKinematic());
    EXPECT_TRUE(armShape->Enabled());
    EXPECT_FALSE(animator.Enabled());
    // The way back is checked without a step, so the switch must act on the bodies directly.
    chica->SetRagdollEnabled(false);
    EXPECT_TRUE(armBody->IsKinematic());
}

TEST_F(ScriptedEnemies, TheEndingWavesAndFadesToFinalOnRealTimeEvenWhenPaused) {
    // The scene supplies the fade that the ending uses. FINAL is registered as well, so that the
    // change of scene has a target.
    AddScene("Room", [](World& w, Scene& s) { w.CreateStagedObject(s, "Fade")->AddComponent<ScreenFade>(); });
    AddScene("FINAL");
    // Loaded before the player and the figures are made, so the scene change cannot affect them.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Room"));
    MakePlayer({10, 0, 10});
    constexpr const char* kWave = R"({"format":"locura-animator/1","parameters":[{"name":"Saluda","type":"bool"}],
        "layers":[{"name":"Base","states":[{"name":"Idle"}]}]})";
    SceneObject* man = Make("man");
    SceneObject* woman = Make("woman");
    Animator& manAnim = AnimatorFrom(*man, kWave);
    Animator& womanAnim = AnimatorFrom(*woman, kWave);
    SceneObject* manMark = Make("man mark");
    // The marks only lend their positions: each figure must end up exactly where its mark stands.
    manMark->GetTransform().SetPosition({1, 0, 2});
    SceneObject* womanMark = Make("woman mark");
    womanMark->GetTransform().SetPosition({-1, 0, 2});
    SceneObject* block = Make("block");
    block->SetActive(false);
    auto* ending = Volume("ending", {0, 1, 0})->AddComponent<FinalScript>();
    ending->stickMan = man;
    ending->stickWoman = woman;
    ending->posicionDeseadaStickMan = manMark;
    ending->posicionDeseadaStickWoman = womanMark;
    ending->objetoBloquea = block;
    PhysicsSteps(1);
    PutPlayer(*player, {0, 0, 0});
    PhysicsSteps(1);
    EXPECT_TRUE(block->ActiveSelf());
    // Stops game time right after the entry. From here the sequence can go on only if it counts
    // real time, which is why the checks read RealTime and not Clock.
    Time::SetTimeScale(0);
    const double entered = Time::RealTime();
    // 1.4 s in, both figures must already stand on their marks and wave, with the woman's animator
    // at half speed.
    StepSeconds(1.4);
    EXPECT_TRUE(manAnim.GetBool("Saluda"));
    EXPECT_TRUE(womanAnim.GetBool("Saluda"));
    EXPECT_EQ(man->GetTransform().Position(), glm::vec3(1, 0, 2));
    EXPECT_EQ(woman->GetTransform().Position(), glm::vec3(-1, 0, 2));
    EXPECT_EQ(womanAnim.speed, 0.5f);
    EXPECT_EQ(manAnim.speed, 1.0f);
    ASSERT_TRUE(StepUntil([&] { return log.Contains("Cambiando a la escena: FINAL"); }, 1000));
    // The whole sequence takes 7.5 s from the entry, and the 1.4 s stepped above are part of it.
    EXPECT_NEAR(Time::RealTime() - entered, 7.5, 0.05);
}

} // namespace
} // namespace locura::test
