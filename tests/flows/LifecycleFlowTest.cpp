// A level and the phone's life cycle, through the built binary: the system back button
// (Escape) opens the pause panel and closes it again; losing focus (a call, another app)
// holds the sound and pauses the level, and coming back finds the pause panel with time still
// stopped; the player walking in the meantime stands still. On the death screen back is its
// way back to the menu.
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

constexpr const char* kScript = R"(1.00 key down Escape
1.02 key up Escape
1.10 print PanelPausa SceneObject active
1.50 key down Escape
1.52 key up Escape
1.60 print PanelPausa SceneObject active
# walking forward with the joystick when the call comes in
2.00 touch down 0 260 260
2.02 touch move 0 260 410
3.00 focus lost
3.10 print PanelPausa SceneObject active
3.11 print player Transform position
4.00 focus gained
5.00 print PanelPausa SceneObject active
5.01 print player Transform position
5.02 print player/controls Pausa isPaused
6.00 quit
)";

class Lifecycle : public FlowTest {};

TEST_F(Lifecycle, BackPausesAndLosingFocusPausesUntilThePlayerResumes) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "TestRoom", "--script", WriteFile("lifecycle.script", kScript)});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Texts("print PanelPausa SceneObject.active = "),
              (std::vector<std::string>{"print PanelPausa SceneObject.active = true",
                                        "print PanelPausa SceneObject.active = false",
                                        "print PanelPausa SceneObject.active = true",
                                        "print PanelPausa SceneObject.active = true"}))
        << "back opens and closes the panel; focus lost opens it and it is there on return\n" << r.out;
    EXPECT_EQ(r.Texts("Juego pausado"), std::vector<std::string>(2, "Juego pausado. Escala de tiempo: 0"));
    const FlowLine* paused = r.First("Audio: sound paused");
    const FlowLine* resumed = r.First("Audio: sound resumed");
    ASSERT_TRUE(paused && resumed) << r.out;
    EXPECT_NEAR(paused->realTime, 3.0, 0.02);
    EXPECT_EQ(paused->clock, resumed->clock) << "game time stood still while away";
    const auto positions = r.Texts("print player Transform.position = ");
    ASSERT_EQ(positions.size(), 2u) << r.out;
    EXPECT_EQ(positions[0], positions[1]) << "the walking player stands still behind the panel";
    EXPECT_EQ(r.Texts("print player/controls Pausa.isPaused = "),
              std::vector<std::string>{"print player/controls Pausa.isPaused = true"});
}

TEST_F(Lifecycle, BackOnTheDeathScreenGoesToTheMenu) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "GameOver", "--script", WriteFile("gameover.script", "2.00 key down Escape\n2.02 key up Escape\n6 quit\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Texts("Scene loaded: "), (std::vector<std::string>{"Scene loaded: GameOver", "Scene loaded: Menu"})) << r.out;
}

} // namespace
} // namespace locura::flow
