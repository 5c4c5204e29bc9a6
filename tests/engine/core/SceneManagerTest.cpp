/*
 * Runs the scene manager against real scene files in a temporary folder and checks which scene
 * ends up active, which objects live on and what the log says. Scenes are generated as text
 * holding one probe component each; the probe writes its callbacks to a shared journal, so a test
 * can compare the exact order of creates, starts and load notifications. The content folder and
 * the listeners belong to the scene manager's static state, not to a test, so the fixture must set
 * them up and take them back around each test. Requested and background loads take effect only as
 * frames are stepped.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace locura::test {
namespace {
namespace fs = std::filesystem;

// Global because the loader builds the probes from file text, so a test cannot hand them a target.
// Tests clear it again midway to drop the entries of their own preparation.
std::vector<std::string> journal;

// The create entry contains the label, so "create a" in the journal also shows that the fields
// were filled from the file before OnCreate ran.
struct SmProbe : Component {
    std::string label;
    void OnCreate() override { journal.push_back("create " + label); }
    void OnStart() override { journal.push_back("start " + label); }
};

} // namespace
} // namespace locura::test

// The quoted name is what scene text gives as "type", and it is also the first half of the field
// name in load errors: "SmProbe.label".
LOCURA_REGISTER_NAMED(locura::test::SmProbe, "SmProbe") { c.Field("label", &locura::test::SmProbe::label); }

namespace locura::test {
namespace {

// Both texts are pasted in without escaping, so they must hold no quotes or backslashes. The
// object id is "thing" in every scene, but the object name follows the scene: "A" gives "A-thing",
// which is how tests tell whose object they found.
std::string SceneWith(const std::string& name, const std::string& label) {
    return R"({ "format": "locura-scene/1", "name": ")" + name + R"(", "objects": [
        { "id": "thing", "name": ")" + name + R"(-thing", "components": [ { "type": "SmProbe", "label": ")" +
           label + R"(" } ] } ] })";
}

/// A temporary content folder with scenes A, B and a broken one, made the scene manager's.
class SceneManagerTest : public TestWorld {
protected:
    fs::path dir;
    std::string previousDir;
    // Listeners outlive a test unless removed, and theirs capture the test's locals by reference,
    // so each token is kept for TearDown.
    std::vector<int> tokens;

    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, the counter keeps the
        // tests of one process apart: suffix 4242-0, then 4242-1.
        dir = fs::temp_directory_path() /
              ("locura-scenes-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        Write("scenes/A.scene.json", SceneWith("A", "a"));
        Write("scenes/B.scene.json", SceneWith("B", "b"));
        // Well-formed JSON with a number where the label field is a string, so the load gets as
        // far as the component's fields before it fails.
        Write("scenes/Broken.scene.json", R"({ "format": "locura-scene/1", "objects": [
            { "id": "door1", "components": [ { "type": "SmProbe", "label": 3 } ] } ] })");
        previousDir = SceneManager::ContentDir();
        SceneManager::SetContentDir(dir.string());
        journal.clear();
    }
    void TearDown() override {
        for (int token : tokens) SceneManager::RemoveSceneLoaded(token);
        SceneManager::SetContentDir(previousDir);
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& rel, const std::string& text) const {
        fs::create_directories((dir / rel).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before anything reads it.
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
    void Listen(SceneManager::LoadedFn fn) { tokens.push_back(SceneManager::AddSceneLoaded(std::move(fn))); }
};

TEST_F(SceneManagerTest, SceneListIsTheSceneFilesOfTheContentFolder) {
    Write("scenes/notes.txt", "not a scene");
    Write("scenes/C.scene.json.bak", "{}");
    Write("scenes/.scene.json", "{}");
    Write("prefabs/D.scene.json", "{}");
    fs::create_directories(dir / "scenes" / "E.scene.json");  // a folder, not a file
    std::vector<std::string> names = SceneManager::SceneNames();
    for (const char* name : {"A", "B", "Broken"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // The empty name is what ".scene.json" would leave once its ending is cut off.
    for (const char* name : {"C", "D", "notes", ""})
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    EXPECT_TRUE(SceneManager::IsSceneInGame("A"));
    // "../scenes/A" would reach an existing file if it were joined to the scenes folder as a path;
    // names with folders in them must be refused all the same.
    for (const char* name : {"C", "D", "E", "../scenes/A", "scenes/A", ""})
        EXPECT_FALSE(SceneManager::IsSceneInGame(name)) << name;
}

TEST_F(SceneManagerTest, LoadByNameReplacesEverythingButSurvivingObjects) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    // References, because these two objects are expected to die and a raw pointer could not tell.
    // The survivor is held by plain pointer and compared by address later, which proves it is the
    // same object and not a copy.
    Ref<SceneObject> fromA = world.FindByName("A-thing");
    Ref<SceneObject> madeInCode = Make("made in code");
    SceneObject* survivor = Make("survivor");
    survivor->SurviveLoads();

    ASSERT_TRUE(SceneManager::LoadSceneNow("B"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_FALSE(fromA);
    EXPECT_FALSE(madeInCode);
    EXPECT_EQ(world.FindByName("A-thing"), nullptr);
    EXPECT_NE(world.FindByName("B-thing"), nullptr);
    EXPECT_EQ(world.FindByName("survivor"), survivor);
    EXPECT_EQ(world.LoadedScenes().size(), 2u);  // B and the survivors
    EXPECT_EQ(log.Count(LogLevel::Info, "Scene loaded: A"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Scene loaded: B"), 1);
}

TEST_F(SceneManagerTest, RequestedLoadHappensAtTheEndOfTheFrame) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    SceneManager::LoadScene("B");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    StepFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST_F(SceneManagerTest, FailedLoadIsReportedAndTheCurrentSceneStays) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    Ref<SceneObject> fromA = world.FindByName("A-thing");
    // Drops the "create a" of the load above, so that an empty journal at the end speaks for the
    // failed loads alone.
    journal.clear();
    // Two ways to fail: a file whose content is refused, and a name with no file behind it.
    for (const char* name : {"Broken", "Nowhere"}) {
        log.Clear();
        EXPECT_FALSE(SceneManager::LoadSceneNow(name)) << name;
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("Scene load failed: ") + name), 1) << log.Dump();
        ASSERT_FALSE(log.Lines().empty());
        // Details may be logged first, but the line naming the scene has to close the report.
        EXPECT_EQ(log.Lines().back().text, std::string("Scene load failed: ") + name);
        EXPECT_EQ(log.Count("Scene loaded"), 0);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
        EXPECT_TRUE(fromA);
    }
    log.Clear();
    SceneManager::LoadSceneNow("Broken");
    EXPECT_EQ(log.Count(LogLevel::Error,
                        R"(scenes/Broken.scene.json: object "door1": field "SmProbe.label": expected a text)"),
              1)
        << log.Dump();
    EXPECT_TRUE(journal.empty());  // nothing of the broken file ever went live
}

TEST_F(SceneManagerTest, BackgroundLoadStopsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    auto load = SceneManager::LoadSceneAsync("B");
    // Has to come before the first frame is stepped, or the load could activate in it.
    load->SetAllowSceneActivation(false);
    EXPECT_FALSE(load->IsDone());
    StepFrames(5);
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    // Held at 0.9, the load has not run OnCreate on any object of B.
    EXPECT_TRUE(std::find(journal.begin(), journal.end(), "create b") == journal.end());

    load->SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Failed());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_EQ(log.Count(LogLevel::Info, "Scene loaded: B"), 1);
}

TEST_F(SceneManagerTest, BackgroundLoadOfABrokenSceneFailsAndKeepsTheCurrentOne) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    auto load = SceneManager::LoadSceneAsync("Broken");
    StepFrames(2);
    // A failed load counts as done too, so a caller waiting on IsDone must also ask Failed.
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    EXPECT_EQ(log.Count(LogLevel::Error, "Scene load failed: Broken"), 1);
}

TEST_F(SceneManagerTest, LoadedNotificationComesAfterOnCreateAndTellsTheMode) {
    std::vector<std::pair<std::string, LoadMode>> loaded;
    Listen([&](Scene& scene, LoadMode mode) {
        loaded.emplace_back(scene.Name(), mode);
        journal.push_back("loaded " + scene.Name());
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("B", LoadMode::Additive));
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, LoadMode>>{{"A", LoadMode::Single}, {"B", LoadMode::Additive}}));
    // No frame is stepped here, so there are no start entries: OnCreate and the notification both
    // happen inside LoadSceneNow.
    EXPECT_EQ(journal, (std::vector<std::string>{"create a", "loaded A", "create b", "loaded B"}));
    // Additive: A stays loaded and active beside B.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    EXPECT_NE(world.FindByName("A-thing"), nullptr);
    EXPECT_NE(world.FindByName("B-thing"), nullptr);
}

// Two scene changes asked for in one frame (two timers, two fades): the last one wins and
// nothing of the other is ever built.
TEST_F(SceneManagerTest, TwoLoadsAskedForInOneFrameLeaveOnlyTheLast) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
    // Lets the first A start now; otherwise its "start a" could be mistaken for that of the
    // reloaded one.
    StepFrames(1);
    journal.clear();
    SceneManager::LoadScene("B");
    SceneManager::LoadScene("A");
    // The first frame commits the load at its end, the second gives the new objects their OnStart.
    // Asking for the scene already active builds it anew, hence a second "create a".
    StepFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"create a", "start a"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    EXPECT_EQ(log.Count("Scene loaded: B"), 0) << log.Dump();
    EXPECT_EQ(world.FindByName("B-thing"), nullptr);
}

// Two loads that do commit in one frame: the first's objects are destroyed before their first
// frame and must leave the start queue before their memory goes.
TEST_F(SceneManagerTest, ASceneReplacedInTheFrameItLoadedNeverStarts) {
    world.AtEndOfFrame([] { SceneManager::LoadSceneNow("B"); });
    StepFrames(1);
    // Measured rather than written as a number, so the check below does not depend on how many
    // entries one scene puts in the queue.
    const size_t startsOfB = world.PendingStarts();
    ASSERT_GT(startsOfB, 0u);
    // B starts here, which leaves the queue free of its entries before the double load.
    StepFrames(1);
    journal.clear();
    world.AtEndOfFrame([] {
        SceneManager::LoadSceneNow("A");
        SceneManager::LoadSceneNow("B");
    });
    StepFrames(1);
    // An entry left behind by A would make the count larger than that of B alone.
    EXPECT_EQ(world.PendingStarts(), startsOfB) << "only B's new objects wait for their first frame";
    StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"create a", "create b", "start b"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

} // namespace
} // namespace locura::test
