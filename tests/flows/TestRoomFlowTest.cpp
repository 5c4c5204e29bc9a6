// The test room played through the built binary on the shipped content: the joystick walks
// the player forward, sprinting empties the stamina, and a crouch takes the player under the
// low ceiling, where standing up is refused.
#include "tests/flows/FlowFixture.h"

#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

// Screen positions on the default 1920x1080 screen (the controls' canvas has a scale of 1).
constexpr const char* kScript = R"(# finger 0 pushes the joystick fully forward
0.50 touch down 0 260 260
0.52 touch move 0 260 410
1.50 print player Transform position
# finger 1 holds the sprint button
1.50 touch down 1 1500 160
3.00 print player Transform position
5.50 print player MovementController currentStamina
5.50 print player MovementController isRunning
5.50 print player Transform position
6.50 print player Transform position
6.60 touch up 1 1500 160
# the crouch button toggles
6.70 touch down 2 1720 360
6.80 touch up 2 1720 360
9.50 touch up 0 260 410
10.0 print player Transform position
10.0 print player Transform localScale
10.5 touch down 2 1720 360
10.6 touch up 2 1720 360
11.5 print player Transform localScale
11.5 print player MovementController Input_Crouch
11.5 print player Transform position
12.0 quit
)";

class TestRoomFlow : public FlowTest {
protected:
    static nlohmann::json Value(const std::string& printed) {
        return nlohmann::json::parse(printed.substr(printed.find(" = ") + 3));
    }
    static float Z(const std::string& printed) { return Value(printed)[2].get<float>(); }
};

TEST_F(TestRoomFlow, WalkSprintTillEmptyAndCrouchUnderTheCeiling) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "TestRoom", "--script", WriteFile("room.script", kScript)});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
    const std::vector<std::string> positions = r.Texts("print player Transform.position = ");
    ASSERT_EQ(positions.size(), 6u) << r.out;

    // Walking (1.5 per second) from z = -13 for a second.
    const float walked = Z(positions[0]);
    EXPECT_GT(walked, -12.2f);
    EXPECT_LT(walked, -11.4f);
    EXPECT_NEAR(Value(positions[0])[0].get<float>(), 0, 1e-3) << "straight ahead";
    // Sprinting (3.5 per second) covers more than twice the ground.
    const float sprinted = Z(positions[1]);
    EXPECT_GT(sprinted - walked, 4.0f);
    // Stamina lasts 2 s once it starts to drain 3 s into the scene; then the player walks.
    EXPECT_EQ(r.Texts("print player MovementController.currentStamina"),
              std::vector<std::string>{"print player MovementController.currentStamina = 0"});
    EXPECT_EQ(r.Texts("print player MovementController.isRunning"),
              std::vector<std::string>{"print player MovementController.isRunning = false"});
    const float emptied = Z(positions[2]);
    const float walkingAgain = Z(positions[3]);
    EXPECT_GT(walkingAgain - emptied, 1.0f);
    EXPECT_LT(walkingAgain - emptied, 1.6f) << "walking speed while sprint is still held";
    EXPECT_LT(walkingAgain, 2.6f) << "a standing player stops at the ceiling's edge (z = 3)";

    // Crouched, the player passes under the ceiling (z 3..6) and cannot stand up there.
    const float underCeiling = Z(positions[4]);
    EXPECT_GT(underCeiling, 3.5f);
    EXPECT_LT(underCeiling, 5.5f);
    EXPECT_EQ(r.Texts("print player Transform.localScale"),
              (std::vector<std::string>{"print player Transform.localScale = [1,0.5,1]",
                                        "print player Transform.localScale = [1,0.5,1]"}));
    EXPECT_EQ(r.Texts("print player MovementController.Input_Crouch"),
              std::vector<std::string>{"print player MovementController.Input_Crouch = true"});
    EXPECT_NEAR(Z(positions[5]), underCeiling, 1e-4) << "the lifted finger left the player still";
    EXPECT_LT(Value(positions[5])[1].get<float>(), 0.2f) << "on the floor";
}

} // namespace
} // namespace locura::flow
