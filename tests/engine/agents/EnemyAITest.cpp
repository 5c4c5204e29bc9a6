/*
 * Tests an enemy agent in a small physics world: what it sees and hears, how it moves between its
 * states, and what it does to its attack, body and animation. Each test builds a floor, an enemy
 * at the origin and a player, then moves the player or calls the agent directly, steps frames and
 * checks the state. Time passes only through those steps, so a change made to the player has no
 * effect on the agent until the next one.
 */
#include "engine/agents/EnemyAI.h"
#include "engine/agents/EnemyAttack.h"
#include "engine/agents/EnemyHealth.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/agents/NavMover.h"
#include "engine/agents/NavigationSystem.h"
#include "engine/audio/AudioSource.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace locura::test {
namespace {

// The pointers are filled by Build and refer to objects owned by the world, so after Clear they
// must not be used until Build has run again.
class EnemyAgent : public PhysicsFixture {
protected:
    SceneObject* enemy = nullptr;
    EnemyAI* ai = nullptr;
    // Stays null when Build is called without an attack.
    EnemyAttack* attack = nullptr;
    Rigidbody* body = nullptr;
    CharacterCapsule* player = nullptr;
    Walker* legs = nullptr;
    int strikes = 0;

    /// A 30 x 30 floor, the enemy at the origin facing +Z, the player (standing, still) at
    /// `playerFeet`.
    void Build(const glm::vec3& playerFeet, bool withAttack = true) {
        Floor(0, 30);
        enemy = Place("enemy", {0, 0, 0});
        enemy->SetTag("Enemy");
        enemy->AddComponent<CapsuleCollider>()->SetCenter({0, 0.9f, 0});
        body = enemy->AddComponent<Rigidbody>();
        // Starts out dynamic so that the death test can see it turn kinematic.
        body->SetKinematic(false);
        body->SetUseGravity(false);
        if (withAttack) {
            attack = enemy->AddComponent<EnemyAttack>();
            // Counts strikes, so a test can wait for the first one.
            attack->onStrike.AddListener(*attack, [this] { ++strikes; });
        }
        enemy->AddComponent<EnemyHealth>();
        ai = enemy->AddComponent<EnemyAI>();
        player = Character(playerFeet, "player");
        player->Object().SetTag("Player");
        // Starts at rest and therefore silent; tests set its velocity later to make the player
        // walk or run.
        legs = Walk(*player, {0, 0, 0});
    }
    /// Empties the world for the next case of a table.
    void Clear() {
        // Roots are gathered first and destroyed afterwards, so the world's objects are not
        // changed while they are being visited.
        std::vector<SceneObject*> roots;
        world.ForEachObject([&](SceneObject& o) { if (!o.Parent()) roots.push_back(&o); });
        for (SceneObject* o : roots) world.DestroyNow(o);
        StepFrames(1, Time::kPhysicsStep);
        // The last case's floor and walls are gone, so the navigation data built from them no
        // longer holds.
        NavigationSystem::Of(world).MarkDirty();
        strikes = 0;
    }
    void Frames(int n) { StepFrames(n, Time::kPhysicsStep); }
    template <class F>
    bool Until(float seconds, F done) {
        // Turns simulated seconds into a whole number of physics steps, rounding down, so the
        // limit does not depend on how fast the test machine is.
        return StepUntil(done, static_cast<int>(seconds / Time::kPhysicsStep), Time::kPhysicsStep);
    }
};

enum class Cover { None, Wall, LowWall };

// One row of the sight table; `player` is where the feet stand, and `seen` is the expected result.
struct SightCase {
    const char* name;
    glm::vec3 player;
    Cover cover;
    bool crouched;
    bool seen;
};

// The rows bracket the limits of sight: 6 m ahead is seen and 13 m is not. The side case at (5, 4)
// is about 6.4 m away and 51 degrees off the facing direction, still inside the cone.
TEST_F(EnemyAgent, SeesThePlayerInItsConeUnlessAWallIsBetween) {
    const SightCase cases[] = {
        {"straight ahead", {0, 0, 6}, Cover::None, false, true},
        {"ahead, past the range", {0, 0, 13}, Cover::None, false, false},
        {"at the cone's side", {5, 0, 4}, Cover::None, false, true},
        {"behind", {0, 0, -4}, Cover::None, false, false},
        {"ahead behind a wall", {0, 0, 6}, Cover::Wall, false, false},
        {"standing behind a low wall", {0, 0, 6}, Cover::LowWall, false, true},
        {"crouching behind a low wall", {0, 0, 6}, Cover::LowWall, true, false},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        Build(c.player);
        if (c.cover == Cover::Wall) Box("wall", {0, 1.5f, 3}, {4, 3, 0.3f});
        // Stands half a metre in front of the player and reaches 1.1 m up, so it hides a crouching
        // body but not a standing one.
        if (c.cover == Cover::LowWall) Box("low wall", {0, 0.55f, 5.5f}, {4, 1.1f, 0.3f});
        if (c.crouched) {
            // As the crouch does: half the height, the feet still on the floor.
            player->Object().GetTransform().SetLocalScale({1, 0.5f, 1});
            // The centre drops to 0.5 m, so the crouched body spans 0 to 1 m, just under the low
            // wall's top.
            player->Object().GetTransform().SetPosition(c.player + glm::vec3(0, 0.5f, 0));
        }
        Frames(2);
        EXPECT_EQ(ai->SeesPlayer(), c.seen);
        // The player is motionless and makes no sound, so an attack here can only come from sight.
        EXPECT_EQ(ai->State() == EnemyState::Attack, c.seen);
    }
}

// One row of the hearing table: the player's speed in metres per second and its distance behind
// the enemy.
struct HearingCase {
    const char* name;
    float speed;
    float distance;
    bool heard;
};

// Speed sets how far the player is heard. Running carries to 10 m but not 16, walking to 2 m but
// not 6, and at crouching speed or at rest even 1.5 m is silent.
TEST_F(EnemyAgent, HearsRunningFarWalkingNearAndCrouchingNotAtAll) {
    const HearingCase cases[] = {
        {"running at 10 m", 3.5f, 10, true},
        {"running at 16 m", 3.5f, 16, false},
        {"walking at 2 m", 1.5f, 2, true},
        {"walking at 6 m", 1.5f, 6, false},
        {"crouching at 1.5 m", 0.75f, 1.5f, false},
        {"standing at 1.5 m", 0, 1.5f, false},
    };
    for (const HearingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        Build({0, 0, -c.distance});  // behind it: heard, never seen
        // Moves sideways, so the distance hardly changes within the three frames.
        legs->velocity = {c.speed, 0, 0};
        Frames(3);
        EXPECT_EQ(ai->HearsPlayer(), c.heard);
        // Being heard without being seen makes the agent alert, not attacking.
        EXPECT_EQ(ai->State() == EnemyState::Alert, c.heard);
    }
}

// The player is heard running 8 m behind the enemy, then stops and is moved away. The agent must
// still walk to where the noise was, remain alert on arrival and only later return to normal.
TEST_F(EnemyAgent, AnAlertAgentGoesToTheLastKnownPlaceLooksAroundAndGivesUp) {
    Build({0, 0, -8});
    // Short enough for the agent to give up within the two seconds allowed at the end.
    ai->alertDuration = 1;
    legs->velocity = {3.5f, 0, 0};
    Frames(2);
    ASSERT_EQ(ai->State(), EnemyState::Alert);
    legs->velocity = {0, 0, 0};
    player->Object().GetTransform().SetPosition({-12, 1, 12});  // out of sight and silent
    // Read before another frame runs, so it is the place of the noise and not the player's new
    // position.
    const glm::vec3 heardAt = ai->LastKnownPosition();
    ASSERT_TRUE(Until(10, [&] { return ai->GetComponent<NavMover>()->Arrived(); }));
    EXPECT_LT(glm::distance(enemy->GetTransform().Position(), heardAt), 1.0f);
    EXPECT_EQ(ai->State(), EnemyState::Alert);
    ASSERT_TRUE(Until(2, [&] { return ai->State() == EnemyState::Normal; }));
}

// Follows the attack component through a hunt: off before the first frame, on while the player is
// hunted, off again once the player is lost.
TEST_F(EnemyAgent, ItsAttackStateIsOnExactlyWhileItAttacksAndStrikesInReach) {
    Build({0, 0, 5});
    EXPECT_FALSE(attack->Enabled()) << "off before the first frame of the hunt";
    Frames(1);
    ASSERT_EQ(ai->State(), EnemyState::Attack);
    EXPECT_TRUE(attack->IsActiveAndEnabled());
    ASSERT_TRUE(Until(5, [&] { return strikes > 0; })) << "it runs up and strikes";
    // The enemy's position is at its feet and the player's about a metre up, so part of this
    // distance is height.
    EXPECT_LE(glm::distance(enemy->GetTransform().Position(), player->Object().GetTransform().Position()), 1.3f + 1.0f);

    // The player slips out of sight and hearing: the attack ends.
    player->Object().GetTransform().SetPosition({14, 1, -14});
    ASSERT_TRUE(Until(5, [&] { return ai->State() == EnemyState::Alert; }));
    EXPECT_FALSE(attack->Enabled());
}

// The player stays in view throughout, so the agent goes back to attacking by itself once the
// stagger is over. Death is final: the attack and the mover go off at once, a later hit changes
// nothing, and the agent disables itself only after some time.
TEST_F(EnemyAgent, AHitStaggersItAndDeathStopsItTurnsItsBodyKinematicAndSwitchesItOff) {
    Build({0, 0, 8});
    Frames(1);
    ai->Hit();
    EXPECT_EQ(ai->State(), EnemyState::Hit);
    const glm::vec3 at = enemy->GetTransform().Position();
    Frames(static_cast<int>(0.5f / Time::kPhysicsStep));
    EXPECT_LT(glm::distance(enemy->GetTransform().Position(), at), 0.15f) << "a stagger stands still";
    ASSERT_TRUE(Until(1, [&] { return ai->State() == EnemyState::Attack; }));

    ai->Die();
    EXPECT_EQ(ai->State(), EnemyState::Death);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(attack->Enabled());
    EXPECT_FALSE(ai->GetComponent<NavMover>()->Enabled());
    ai->Hit();
    EXPECT_EQ(ai->State(), EnemyState::Death) << "the dead ignore hits";
    ASSERT_TRUE(Until(3, [&] { return !ai->Enabled(); })) << "it switches itself off after its death";
}

// Disabling the agent switches its attack off but keeps its state, so Hit and Die leave it in
// Attack and enabling it again resumes the attack without a new sighting.
TEST_F(EnemyAgent, SwitchedOffItIgnoresHitAndDeathAndStandsStill) {
    Build({0, 0, 6});
    Frames(5);
    ai->SetEnabled(false);
    EXPECT_FALSE(attack->Enabled());
    ai->Hit();
    ai->Die();
    EXPECT_EQ(ai->State(), EnemyState::Attack) << "kept, untouched";
    const glm::vec3 at = enemy->GetTransform().Position();
    Frames(60);
    EXPECT_LT(glm::distance(enemy->GetTransform().Position(), at), 0.3f) << "no more than the crowd's slow-down";
    ai->SetEnabled(true);
    EXPECT_TRUE(attack->Enabled()) << "back on, it attacks again";
}

// A minimal controller: any state goes to Death when the Die trigger is set. No transition uses
// the two bools; the test reads them directly.
constexpr const char* kBodyController = R"({
  "format": "locura-animator/1",
  "parameters": [ { "name": "IsWalking", "type": "bool" }, { "name": "IsRunning", "type": "bool" },
                  { "name": "Die", "type": "trigger" } ],
  "layers": [ { "name": "Base", "states": [ { "name": "Idle" }, { "name": "Death" } ],
    "transitions": [ { "from": "*", "to": "Death", "conditions": [ { "param": "Die", "is": "set" } ] } ] } ]
})";

TEST_F(EnemyAgent, ItDrivesItsBodysAnimationWalkingOnPatrolRunningOnTheHuntDyingAtTheEnd) {
    // About 17 m away and standing still, so the patrol starts undisturbed.
    Build({12, 0, -12}, false);
    SceneObject* bodyObject = Make("body");
    bodyObject->SetParent(enemy, false);
    std::string err;
    auto* animator = bodyObject->AddComponent<Animator>();
    animator->SetController(AnimatorController::Parse(Json::parse(kBodyController), "body", "", err));
    ASSERT_TRUE(err.empty()) << err;
    // The animator sits on a child object, so the test hands it to the agent itself.
    ai->animator = animator;
    ai->patrolPoints = {&Place("a", {0, 0, 6})->GetTransform(), &Place("b", {0, 0, -6})->GetTransform()};
    enemy->GetComponent<NavMover>()->waypoints = ai->patrolPoints;
    ASSERT_TRUE(Until(3, [&] { return animator->GetBool("IsWalking"); }));
    EXPECT_FALSE(animator->GetBool("IsRunning")) << "a patrol walks";

    // Nine metres out on the side of patrol point a, within the distance at which running is
    // heard.
    player->Object().GetTransform().SetPosition({0, 1, 9});
    legs->velocity = {3.5f, 0, 0};  // running: heard, then seen
    ASSERT_TRUE(Until(3, [&] { return animator->GetBool("IsRunning"); }));
    EXPECT_TRUE(animator->GetBool("IsWalking"));

    ai->Die();
    EXPECT_FALSE(animator->GetBool("IsWalking"));
    EXPECT_FALSE(animator->GetBool("IsRunning"));
    // The bools fall as soon as Die is called, but the animator needs a frame to act on the
    // trigger.
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateInfo(0).name, "Death");
}

// Home is the origin, where the enemy is placed, so the length of its position is its distance
// from home.
TEST_F(EnemyAgent, WithoutPatrolPointsItWandersNearHome) {
    Build({12, 0, -12}, false);
    ai->wanderRadius = 3;
    // A short pause, so the 600 frames are spent mostly on walking.
    ai->wanderPause = 0.2f;
    float furthest = 0;
    Frames(1);
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        // Keeps the largest distance over the whole run, so leaving the circle even for one frame
        // is caught.
        furthest = std::max(furthest, glm::length(enemy->GetTransform().Position()));
    }
    EXPECT_GT(furthest, 0.5f) << "it walks";
    EXPECT_LT(furthest, 3.6f) << "within its radius";
    EXPECT_EQ(ai->State(), EnemyState::Normal);
}

} // namespace
} // namespace locura::test
