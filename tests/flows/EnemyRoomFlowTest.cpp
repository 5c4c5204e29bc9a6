// The enemy room played through the built binary on the shipped content: the shadow on its
// patrol finds a player who stands still and catches them (the enemy death, then "GameOver");
// a player shut in the closet who walks away from its closed door is heard through it but
// never reached; a player running is heard across the room, one walking is not.
#include "tests/flows/FlowFixture.h"

namespace locura::flow {
namespace {

class EnemyRoomFlow : public FlowTest {
protected:
    FlowResult Play(const std::string& script, const std::string& seconds) const {
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                    "EnemyRoom", "--seconds", seconds, "--seed", "3", "--script", WriteFile("enemy.script", script)});
    }
};

TEST_F(EnemyRoomFlow, APlayerWhoStandsStillIsCaughtAndTheEnemyDeathLeadsToGameOver) {
    FlowResult r = Play("0.5 print sombra EnemyAI state\n", "40");
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
    EXPECT_EQ(r.Texts("print sombra EnemyAI.state"), std::vector<std::string>{"print sombra EnemyAI.state = \"Normal\""});
    const FlowLine* fade = r.First("Cambiando a la escena: GameOver");
    ASSERT_NE(fade, nullptr) << r.out;
    EXPECT_LT(fade->clock, 35.0);
    EXPECT_EQ(r.First("La locura actual alcanzó el máximo"), nullptr) << "the enemy killed, not madness";
    EXPECT_NE(r.First("Scene loaded: GameOver"), nullptr) << r.out;
}

TEST_F(EnemyRoomFlow, APlayerWhoWalksAwayBehindTheClosedDoorIsHeardButNotCaught) {
    // Into the closet, the shadow just outside its door; then the player backs away from it.
    const std::string script = R"(0.05 call player Transform SetPosition [-10.2,0.05,6]
0.05 call sombra Transform SetPosition [-8.6,0,6.2]
0.50 key down S
2.00 print sombra EnemyAI state
2.50 key up S
12.0 print player LocuraSystem isDead
12.0 print sombra EnemyAI state
)";
    FlowResult r = Play(script, "13");
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Texts("print sombra EnemyAI.state"),
              (std::vector<std::string>{"print sombra EnemyAI.state = \"Alert\"", "print sombra EnemyAI.state = \"Normal\""}))
        << "it heard the steps, could not get through the door, and gave up";
    EXPECT_EQ(r.Texts("print player LocuraSystem.isDead"),
              std::vector<std::string>{"print player LocuraSystem.isDead = false"});
    EXPECT_EQ(r.First("Cambiando a la escena: GameOver"), nullptr) << r.out;
}

TEST_F(EnemyRoomFlow, RunningIsHeardAcrossTheRoomAndWalkingIsNot) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.3 key down LeftShift\n0.3 key down W\n", "\"Alert\""},
        {"0.3 key down W\n", "\"Normal\""},
    };
    for (const auto& [keys, state] : cases) {
        SCOPED_TRACE(keys);
        FlowResult r = Play(std::string(keys) + "1.0 print sombra EnemyAI state\n", "1.2");
        ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
        EXPECT_EQ(r.Texts("print sombra EnemyAI.state"),
                  std::vector<std::string>{std::string("print sombra EnemyAI.state = ") + state})
            << "the shadow is some 15 m away, beyond the dividing wall";
    }
}

} // namespace
} // namespace locura::flow
