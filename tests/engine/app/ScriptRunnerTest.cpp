/*
 * Runs short text scripts against a small world and checks what they change, log and pass on as
 * input. ScriptParser turns the text into a Script, a ScriptRunner takes that over, and
 * RunDue(time) carries out the lines whose time has come. Calls show up in the fields of
 * ScriptProbe, prints and errors in the captured log, and touch, key and mouse lines in the list
 * filled by the input sink. Scripts reach the probe by the strings it is registered under, so
 * those strings and the scripts have to change together.
 */
#include "engine/app/ScriptRunner.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TestWorld.h"

namespace {

// A small registered component for the runner to reach through the registry.
struct ScriptProbe : locura::Component {
    // Add sums into this, so amounts of 1, 10 and 100 leave a total that tells which lines ran: 11
    // means the first two but not the third.
    int level = 0;
    std::string language;
    std::vector<int> marks;
    // Empty until Aim runs, which is why printing it before then gives null.
    locura::Ref<locura::SceneObject> target;

    void Add(int amount) { level += amount; }
    void Clear() { level = 0; }
    void Aim(locura::Ref<locura::SceneObject> object) { target = object; }

    // Static, so a value set by one test would still be there in the next; SetUp empties it.
    static inline std::string classLanguage;
    static void SetLanguage(std::string value) { classLanguage = std::move(value); }
};

} // namespace

// The quoted names are what script lines look up. Op entries are reached by "call" through an
// object's component, ClassOp entries by "call-class" without an object. The two are looked up
// apart: "call-class ScriptProbe Add 1" fails with an unknown operation.
LOCURA_REGISTER(ScriptProbe) {
    c.Field("level", &ScriptProbe::level);
    c.Field("language", &ScriptProbe::language);
    c.Field("marks", &ScriptProbe::marks);
    c.Field("target", &ScriptProbe::target);
    c.Op("Add", &ScriptProbe::Add);
    c.Op("Clear", &ScriptProbe::Clear);
    c.Op("Aim", &ScriptProbe::Aim);
    c.ClassOp("SetLanguage", &ScriptProbe::SetLanguage);
}

namespace locura::app {
namespace {

class ScriptRunnerTest : public test::TestWorld {
protected:
    std::vector<InputEvent> received;
    SceneObject* player = nullptr;
    ScriptProbe* probe = nullptr;

    void SetUp() override {
        player = Make("Player");
        // The file id differs from the name only in its capital, so scripts can reach the same
        // object as "player" (id) or "Player" (name).
        player->SetFileId("player");
        probe = player->AddComponent<ScriptProbe>();
        ScriptProbe::classLanguage.clear();
    }

    // Parses `text` under the name "test.script", which error messages later carry as their
    // prefix. The check is an EXPECT because GoogleTest's ASSERT macros need a function returning
    // void. The sink captures the fixture, so the runner must not outlive the test.
    ScriptRunner Runner(std::string_view text) {
        Script script;
        std::string error;
        EXPECT_TRUE(ScriptParser::Parse(text, "test.script", script, error)) << error;
        return ScriptRunner(std::move(script), [this](const InputEvent& e) { received.push_back(e); });
    }

    /// Runs every line of `text` at once.
    void RunAll(std::string_view text) { Runner(text).RunDue(1e9); }

    // Picks the Info lines that start with "print " out of the log, in log order, so other
    // messages cannot upset the comparison.
    std::vector<std::string> Prints() const {
        std::vector<std::string> out;
        for (const LogLine& line : log.Lines())
            if (line.level == LogLevel::Info && line.text.starts_with("print ")) out.push_back(line.text);
        return out;
    }
};

// Lines with the same time run in the order written: the first print sees 50 + 25 = 75, the second
// sees 0 after Clear. The output repeats the object as the script spelled it, "player" or
// "Player".
TEST_F(ScriptRunnerTest, CallsOperationsAndPrintsFields) {
    RunAll("0 call player ScriptProbe Add 50\n"
           "0 call player ScriptProbe Add 25\n"
           "0 print player ScriptProbe level\n"
           "0 call player ScriptProbe Clear\n"
           "0 print Player ScriptProbe level\n");
    EXPECT_EQ(probe->level, 0);
    EXPECT_EQ(Prints(), (std::vector<std::string>{"print player ScriptProbe.level = 75",
                                                  "print Player ScriptProbe.level = 0"}));
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << log.Dump();
}

TEST_F(ScriptRunnerTest, PrintsValuesAsJson) {
    probe->language = "Ruso";
    probe->marks = {1, 2, 3};
    // The position mixes a whole number with fractions: 1 must print without a decimal part, and
    // the float -0.1f as -0.1 rather than with its rounding digits.
    player->GetTransform().SetPosition({1, 2.5f, -0.1f});
    SceneObject* door = Make("Door");
    door->SetFileId("door");
    // An inactive object must still be found, and its state printed.
    door->SetActive(false);
    RunAll("0 print player ScriptProbe language\n"
           "0 print player ScriptProbe marks\n"
           "0 print player ScriptProbe target\n"
           "0 print player Transform position\n"
           "0 print door SceneObject active\n"
           "0 print door SceneObject name\n");
    EXPECT_EQ(Prints(), (std::vector<std::string>{
                            "print player ScriptProbe.language = \"Ruso\"",
                            "print player ScriptProbe.marks = [1,2,3]",
                            "print player ScriptProbe.target = null",
                            "print player Transform.position = [1,2.5,-0.1]",
                            "print door SceneObject.active = false",
                            "print door SceneObject.name = \"Door\"",
                        }));
}

TEST_F(ScriptRunnerTest, FindsObjectsByFileIdBeforeNameIncludingInactiveOnes) {
    SceneObject* namedDoor = Make("door");  // a name that equals another object's file id
    SceneObject* fileDoor = Make("Puerta");
    fileDoor->SetFileId("door");
    fileDoor->SetActive(false);
    EXPECT_EQ(ScriptRunner::FindObject(world, "door"), fileDoor);
    EXPECT_EQ(ScriptRunner::FindObject(world, "Puerta"), fileDoor);
    EXPECT_EQ(ScriptRunner::FindObject(world, "nobody"), nullptr);

    // fileDoor was switched off above, so finding it active shows that the call went to the file
    // id match.
    RunAll("0 call door SceneObject Activate\n");
    EXPECT_TRUE(fileDoor->ActiveSelf());
    EXPECT_TRUE(namedDoor->ActiveSelf());

    // With the file id match gone, the same word falls back to the object that has it as a name.
    world.DestroyNow(fileDoor);
    EXPECT_EQ(ScriptRunner::FindObject(world, "door"), namedDoor);
}

TEST_F(ScriptRunnerTest, ArgumentsConvertThroughTheRegistry) {
    SceneObject* door = Make("Door");
    door->SetFileId("door");
    // One argument of each sort: an object given by reference, a string for a class operation, and
    // a bool for an operation of the object itself.
    RunAll("0 call player ScriptProbe Aim {\"ref\": \"door\"}\n"
           "0 call-class ScriptProbe SetLanguage \"Ruso\"\n"
           "0 call player SceneObject SetActive false\n");
    EXPECT_EQ(probe->target.Get(), door);
    EXPECT_EQ(ScriptProbe::classLanguage, "Ruso");
    EXPECT_FALSE(player->ActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << log.Dump();
}

// A script line without its leading time, and a piece of text that its error must contain.
struct FaultCase {
    const char* line;
    const char* errorPart;
    // GoogleTest finds this by argument lookup and shows the script line for a failed case;
    // otherwise it would print the struct's raw bytes.
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.line; }
};

class ScriptRunnerFault : public ScriptRunnerTest, public ::testing::WithParamInterface<FaultCase> {};

// Puts the faulty line first and a good one second. The error has to read "test.script:1: ", then
// the line without its time, then the reason.
TEST_P(ScriptRunnerFault, LogsOneErrorAndGoesOn) {
    RunAll(std::string("0 ") + GetParam().line + "\n0 call player ScriptProbe Add 1\n");
    ASSERT_EQ(log.Count(LogLevel::Error, ""), 1) << log.Dump();
    const LogLine* error = log.First("test.script:1: ");
    // Stops here when there is no such message, because the checks below read through the pointer.
    ASSERT_NE(error, nullptr) << log.Dump();
    EXPECT_EQ(error->level, LogLevel::Error);
    EXPECT_NE(error->text.find(std::string("test.script:1: ") + GetParam().line + ": "), std::string::npos)
        << error->text;
    EXPECT_NE(error->text.find(GetParam().errorPart), std::string::npos) << error->text;
    EXPECT_EQ(probe->level, 1);  // the next line still ran
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptRunnerFault,
    ::testing::Values(FaultCase{"call ghost ScriptProbe Add 1", "no object with id or name \"ghost\""},
                      FaultCase{"print ghost ScriptProbe level", "no object with id or name \"ghost\""},
                      FaultCase{"call player NoSuchType Add 1", "unknown component \"NoSuchType\""},
                      FaultCase{"print player Camera fov", "object \"Player\" has no Camera"},
                      FaultCase{"call player ScriptProbe Jump", "unknown operation \"Jump\""},
                      FaultCase{"print player ScriptProbe height", "unknown field \"height\""},
                      FaultCase{"call player ScriptProbe Add \"Ruso\"", "expected a whole number"},
                      FaultCase{"call player ScriptProbe Add", "needs an argument"},
                      FaultCase{"call player ScriptProbe Clear 5", "takes no argument"},
                      FaultCase{"call player ScriptProbe Aim {\"ref\": \"ghost\"}", "ghost"},
                      FaultCase{"call-class NoSuchClass Run", "unknown class \"NoSuchClass\""},
                      FaultCase{"call-class ScriptProbe Add 1", "unknown operation \"Add\""}));

// ScriptProbe is a registered type that the player has, but the door does not: the error must name
// the object, not call the type unknown.
TEST_F(ScriptRunnerTest, ComponentMissingFromTheObjectIsAnError) {
    SceneObject* door = Make("Door");
    door->SetFileId("door");
    RunAll("0 print door ScriptProbe level\n");
    EXPECT_EQ(log.Count(LogLevel::Error, "object \"Door\" has no ScriptProbe"), 1) << log.Dump();
}

TEST_F(ScriptRunnerTest, RunsLinesWhenTheirRealTimeComes) {
    ScriptRunner runner = Runner("0.3 call player ScriptProbe Add 1\n"
                                 "0.3 call player ScriptProbe Add 10\n"
                                 "1.0 call player ScriptProbe Add 100\n");
    // Real time as the frame loop sums it: ten frames of 0.03 s land a hair under 0.3.
    double realTime = 0;
    // Nine frames reach about 0.27, too early for either 0.3 line.
    for (int i = 0; i < 9; ++i) realTime += 0.03f;
    runner.RunDue(realTime);
    EXPECT_EQ(probe->level, 0);
    realTime += 0.03f;
    // Guards the premise: 0.03f is slightly less than 0.03, so the sum stays below 0.3. The lines
    // must run all the same, which takes a small tolerance in the runner.
    ASSERT_LT(realTime, 0.3);
    runner.RunDue(realTime);
    EXPECT_EQ(probe->level, 11);
    // The tolerance must stay small: 0.99 may not set off the line at 1.0.
    runner.RunDue(0.99);
    EXPECT_EQ(probe->level, 11);
    EXPECT_FALSE(runner.Finished());
    runner.RunDue(2.0);
    EXPECT_EQ(probe->level, 111);
    EXPECT_TRUE(runner.Finished());
}

// By time 5 all four lines are due, yet only the Add before the quit runs. The one after it at the
// same time 1 is dropped as well, and the runner counts as finished with lines left over.
TEST_F(ScriptRunnerTest, QuitStopsEveryLaterLine) {
    ScriptRunner runner = Runner("1 call player ScriptProbe Add 1\n"
                                 "1 quit\n"
                                 "1 call player ScriptProbe Add 10\n"
                                 "2 call player ScriptProbe Add 100\n");
    runner.RunDue(0.5);
    EXPECT_FALSE(runner.QuitRequested());
    runner.RunDue(5);
    EXPECT_TRUE(runner.QuitRequested());
    EXPECT_TRUE(runner.Finished());
    EXPECT_EQ(probe->level, 1);
}

TEST_F(ScriptRunnerTest, LinesAfterAWaitCountFromTheFrameItsSceneLoaded) {
    ScriptRunner runner = Runner("0.1 call player ScriptProbe Add 1\n"
                                 "wait scene Second\n"
                                 "0.5 call player ScriptProbe Add 10\n"
                                 "wait scene First\n"
                                 "0 call player ScriptProbe Add 100\n");
    // Steps a frame before loading, so that each load happens at a later real time than the one
    // before.
    auto loadAt = [&](const std::string& name, float dt) {
        StepFrames(1, dt);
        ASSERT_TRUE(SceneManager::LoadSceneNow(name, LoadMode::Additive));
    };
    // Scenes that build nothing and report success; only the fact and the time of their loading
    // matter here.
    SceneManager::RegisterBuiltinScene("First", [](World&, Scene&, std::string&) { return true; });
    SceneManager::RegisterBuiltinScene("Second", [](World&, Scene&, std::string&) { return true; });
    loadAt("First", 1.0f);  // before the wait was reached: it does not count for "First" later
    runner.RunDue(Time::RealTime());
    EXPECT_EQ(probe->level, 1);
    EXPECT_EQ(runner.WaitingForScene()->scene, "Second");

    runner.RunDue(100);
    EXPECT_EQ(probe->level, 1) << "nothing passes a wait before its scene loads";
    loadAt("Second", 2.0f);
    // The new zero for the line after the wait: its 0.5 falls due at loaded + 0.5, so loaded + 0.4
    // is still too early.
    const double loaded = Time::RealTime();
    runner.RunDue(loaded + 0.4);
    EXPECT_EQ(probe->level, 1);
    runner.RunDue(loaded + 0.5);
    EXPECT_EQ(probe->level, 11);
    EXPECT_EQ(runner.WaitingForScene()->scene, "First") << "the load before the last wait's is behind it";

    loadAt("First", 1.0f);
    runner.RunDue(Time::RealTime());
    EXPECT_EQ(probe->level, 111);
    EXPECT_TRUE(runner.Finished());
    EXPECT_EQ(runner.WaitingForScene(), nullptr);
    // The scene registry is static and would carry these two names into later tests.
    SceneManager::ClearBuiltinScenes();
}

TEST_F(ScriptRunnerTest, InputLinesGoToTheSinkInOrder) {
    RunAll("0 touch down 0 1500 600\n"
           "0 key down E\n"
           "0 mouse move 10 20\n");
    // Stops on a wrong count, as the checks below index the list.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].kind, InputEvent::Kind::TouchDown);
    EXPECT_FLOAT_EQ(received[0].x, 1500);
    EXPECT_EQ(received[1].kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(received[1].key, "E");
    EXPECT_EQ(received[2].kind, InputEvent::Kind::MouseMove);
    EXPECT_FLOAT_EQ(received[2].y, 20);
}

TEST_F(ScriptRunnerTest, InputWithoutASinkWarnsOnce) {
    Script script;
    std::string error;
    ASSERT_TRUE(ScriptParser::Parse("0 key down E\n0 key up E\n", "test.script", script, error));
    // No sink at all: both key lines are passed over with a single warning between them, and the
    // script still reaches its end.
    ScriptRunner runner(std::move(script), nullptr);
    runner.RunDue(1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "no input layer"), 1) << log.Dump();
    EXPECT_TRUE(runner.Finished());
}

} // namespace
} // namespace locura::app
