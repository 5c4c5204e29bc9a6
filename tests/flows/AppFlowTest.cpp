/*
 * Runs the game headless with flags and small timed scripts, then checks the exit code, the log
 * lines on standard output and the text on standard error. A run that starts and ends normally
 * exits with 0 even if script lines failed on the way, a scene that fails to load gives 1, and a
 * bad flag or script gives 2 before anything is logged. Times turn into frames through the --dt
 * step, so most expected frame counts can be worked out by hand.
 */
#include "tests/flows/FlowFixture.h"

#include <algorithm>

namespace locura::flow {
namespace {

using Strings = std::vector<std::string>;

std::string Joined(const Strings& args) {
    std::string out;
    for (const std::string& arg : args) out += (out.empty() ? "" : " ") + arg;
    return out;
}

TEST_F(FlowTest, ScriptCallsPrintsAndQuits) {
    FlowResult r = RunScript("FlowRoom",
                             "# the door starts closed\n"
                             "0.10 print door SceneObject active\n"
                             "0.20 call door SceneObject Activate\n"
                             "0.20 print Puerta SceneObject active\n"
                             "0.30 print lamp Transform position\n"
                             "0.35 call ghost SceneObject Activate   # no such object\n"
                             "0.40 print player Transform nowhere\n"
                             "0.50 quit\n"
                             "0.60 print door SceneObject active\n",
                             {"--dt", "0.05", "--seconds", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    // Faults met while the script runs go to the log on standard output, so standard error stays
    // empty.
    EXPECT_EQ(r.err, "");
    ASSERT_NE(r.First("Scene loaded: FlowRoom"), nullptr) << r.out;
    EXPECT_EQ(r.Texts("print "),
              (Strings{"print door SceneObject.active = false", "print Puerta SceneObject.active = true",
                       "print lamp Transform.position = [1,2.5,3]"}));
    EXPECT_EQ(r.Count("ERROR", "flow.script:6: call ghost SceneObject Activate: no object with id or name \"ghost\""),
              1)
        << r.out;
    EXPECT_EQ(r.Count("ERROR", "flow.script:7: print player Transform nowhere: unknown field \"nowhere\""), 1) << r.out;

    // A line runs at the start of the first frame whose real time reaches it, stamped with that
    // frame: the 0.10 s line acts in frame 2 (0.10 s), before that frame's input and physics.
    const FlowLine* first = r.First("print door");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame, 2);
    EXPECT_NEAR(first->clock, 0.10, 1e-6);
    // quit at 0.50 s: frame 10 never runs, nor any later line.
    EXPECT_EQ(r.Texts("Run ended"), Strings{"Run ended after 9 frames"}) << r.out;
}

struct LimitCase {
    Strings limit;
    int frames;
    size_t printed;  // the 0.15 s line is due before frame 3 at 0.05 s a frame
    // GoogleTest finds this by argument lookup and shows a case as its flags instead of raw bytes.
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << Joined(c.limit); }
};

class FlowLimit : public FlowTest, public ::testing::WithParamInterface<LimitCase> {};

// The script has no quit, so the limit alone must end the run.
TEST_P(FlowLimit, StopsAfterTheGivenFramesOrSeconds) {
    FlowResult r = RunScript("FlowRoom", "0.15 print door SceneObject active\n", GetParam().limit);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Texts("Run ended"), Strings{"Run ended after " + std::to_string(GetParam().frames) + " frames"});
    EXPECT_EQ(r.Texts("print ").size(), GetParam().printed) << r.out;
}

// Seconds become a number of frames, rounded up: 0.1 s at 0.04 is 2.5 steps, so 3 frames run. The
// third frame is at 0.12 s, so the 0.15 s line is not yet due and nothing prints. At 0.03 a frame
// that line falls in frame 5 of 10.
INSTANTIATE_TEST_SUITE_P(Table, FlowLimit,
                         ::testing::Values(LimitCase{{"--dt", "0.05", "--frames", "0"}, 0, 0},
                                           LimitCase{{"--dt", "0.05", "--frames", "2"}, 2, 0},
                                           LimitCase{{"--dt", "0.05", "--frames", "3"}, 3, 1},
                                           LimitCase{{"--dt", "0.05", "--seconds", "0.1"}, 2, 0},
                                           LimitCase{{"--dt", "0.05", "--seconds", "0.15"}, 3, 1},
                                           LimitCase{{"--dt", "0.03", "--seconds", "0.3"}, 10, 1},
                                           LimitCase{{"--dt", "0.05", "--seconds", "1"}, 20, 1},
                                           // 3000 sums of 0.02f fall short of 60: frames are counted
                                           LimitCase{{"--dt", "0.02", "--seconds", "60"}, 3000, 1},
                                           LimitCase{{"--dt", "0.04", "--seconds", "0.1"}, 3, 0}));

// In a case's arguments CONTENT stands for the flow content folder and SCRIPT for the case's script.
struct BadRun {
    Strings args;
    // Written to disk only when the arguments hold SCRIPT; other cases leave it empty.
    std::string script;
    std::string errorPart;
    friend void PrintTo(const BadRun& c, std::ostream* os) { *os << Joined(c.args); }
};

class FlowBadStart : public FlowTest, public ::testing::WithParamInterface<BadRun> {};

// Empty standard output shows that not even the scene's loading was logged, and the newline count
// holds the error to a single line.
TEST_P(FlowBadStart, FailsWithOneLineBeforeAnythingRuns) {
    Strings args = {"--headless", "--data-dir", dataDir.string()};
    for (const std::string& arg : GetParam().args) {
        if (arg == "CONTENT")
            args.push_back(FlowContent());
        else if (arg == "EMPTY") {
            // The scenes folder is made but left empty, so the refusal must come from the lack of
            // scene files and not from a missing folder.
            const std::filesystem::path empty = tempDir / "no-scenes";
            std::filesystem::create_directories(empty / "scenes");
            args.push_back(empty.string());
        }
        else if (arg == "SCRIPT")
            args.push_back(WriteFile("flow.script", GetParam().script));
        else
            args.push_back(arg);
    }
    FlowResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().errorPart), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// In the "jump" case the bad line stands after a quit that would have ended the run, so the whole
// script has to be checked before the first frame. In the time case 0.5 follows 1 with no wait
// between them, which is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, FlowBadStart,
    ::testing::Values(
        BadRun{{"--content", "CONTENT", "--scene", "FlowRoom", "--fullscreen"}, "", "unknown flag \"--fullscreen\""},
        BadRun{
            {"--content", "CONTENT", "--scene", "Nowhere"}, "", "--scene: \"Nowhere\" is not one of the game's scenes"},
        BadRun{{"--content", "CONTENT", "--scene", "FlowRoom", "--dt", "0"}, "", "--dt: expected seconds above 0"},
        BadRun{{"--content", "CONTENT", "--scene", "FlowRoom", "--frames", "3", "--seconds", "1"},
               "",
               "--seconds and --frames cannot both be given"},
        BadRun{{"--content", "CONTENT", "--scene", "FlowRoom", "--script", "SCRIPT"},
               "0.1 quit\n0.2 jump\n",
               "flow.script:2: unknown command \"jump\""},
        BadRun{{"--content", "CONTENT", "--scene", "FlowRoom", "--script", "SCRIPT"},
               "1 quit\n0.5 quit\n",
               "flow.script:2: time 0.5 goes back"},
        BadRun{{"--content", "CONTENT", "--scene", "FlowRoom", "--script", "missing.script"}, "", "cannot read script"},
        // a folder reads as nothing: it would pass as an empty script that never ends
        BadRun{{"--content", "CONTENT", "--scene", "FlowRoom", "--script", "CONTENT"}, "", ": not a file"},
        BadRun{{"--content", "EMPTY"}, "", "\" holds no scenes (no scenes/*.scene.json)"},
        BadRun{{"--scene", "FlowRoom", "--content", "no-such-content"},
               "",
               "--content: no such folder \"no-such-content\""}));

TEST_F(FlowTest, ARunThatEndsWhileTheScriptWaitsForASceneSaysSo) {
    FlowResult r = RunScript("FlowRoom",
                             "wait scene FlowRoom   # the start-up load counts\n"
                             "0.10 print door SceneObject active\n"
                             "wait scene FlowRoom   # a second visit that never comes\n"
                             "0 print door SceneObject active\n",
                             {"--dt", "0.05", "--seconds", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Texts("print "), Strings{"print door SceneObject.active = false"}) << r.out;
    EXPECT_EQ(r.Count("WARN", "flow.script:3: the run ended waiting for scene \"FlowRoom\" to load"), 1) << r.out;
}

// At 0.05 s a frame the 0.2 s line is due at the start of frame 4. The quit stops that frame from
// running, so three are counted and the 0.3 s print is never reached.
TEST_F(FlowTest, QuitFromTheGameEndsTheRunBeforeTheNextFrame) {
    FlowResult r = RunScript("FlowRoom", "0.2 call-class Application Quit\n0.3 print door SceneObject active\n",
                             {"--dt", "0.05", "--seconds", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("INFO", "Quit requested"), 1) << r.out;
    EXPECT_EQ(r.Texts("Run ended"), Strings{"Run ended after 3 frames"}) << r.out;
    EXPECT_TRUE(r.Texts("print ").empty()) << r.out;
}

// Had the scene loaded, the script's quit would have ended the run with exit code 0. Here the
// failure must be the last line, with no "Run ended" after it.
TEST_F(FlowTest, BadSceneFileEndsTheRunAfterTheFailureLine) {
    FlowResult r = RunScript("Broken", "0 quit\n");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(r.lines.empty()) << r.out;
    EXPECT_EQ(r.lines.back().level, "ERROR");
    EXPECT_EQ(r.lines.back().text, "Scene load failed: Broken") << r.out;
    EXPECT_EQ(r.Count("ERROR", "field \"type\": unknown component type \"NoSuchComponentType\""), 1)
        << "the reason names file, object and field on its own line:\n" << r.out;
    EXPECT_TRUE(r.Texts("Run ended").empty()) << r.out;
}

// Neither a content folder nor a scene is given: help has to work without them and counts as
// success.
TEST_F(FlowTest, HelpListsTheFlags) {
    FlowResult r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--script FILE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--frames N"), std::string::npos) << r.out;
}

} // namespace
} // namespace locura::flow
