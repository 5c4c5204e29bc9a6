/*
 * Tests lists of calls that a scene file stores on a component and that run when the list is
 * invoked. A probe component writes each operation and each activation change into one shared
 * journal, and the tests compare that journal with the expected order. Load() builds a small live
 * scene around the list under test and empties the journal, so a test sees only what it causes
 * itself. The cases cover targets and arguments that have been destroyed, lists changed while they
 * run, code listeners, rejected entries, and reading and writing the JSON form.
 */
#include "engine/core/EventList.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TestWorld.h"

namespace locura::test {
namespace {

// Shared by all probes, so entries from different objects fall into one sequence and their order
// can be checked. It outlives a single test and therefore has to be emptied between them.
std::vector<std::string> journal;

// Each operation takes a different kind of argument, a number, a text, a reference or none, so
// that the list's conversion from JSON is exercised for each.
struct ElProbe : Component {
    EventList onUse;
    void Add(int amount) { journal.push_back("add " + std::to_string(amount)); }
    void Say(const std::string& text) { journal.push_back("say " + text); }
    void Aim(Ref<SceneObject> target) { journal.push_back("aim " + (target ? target->Name() : "nothing")); }
    // Empties the very list that may be running this call, which is what the test of changes
    // during an invoke relies on.
    void ClearUse() {
        journal.push_back("clear");
        onUse.Clear();
    }
    void OnActivated() override { journal.push_back(Object().Name() + " on"); }
    void OnDeactivated() override { journal.push_back(Object().Name() + " off"); }
};

// Left without a registration on purpose: AddChecksOperationArityAndArgument needs a component
// whose class the registry does not know.
struct ElUnregistered : Component {};

} // namespace
} // namespace locura::test

// The strings given here are the names that scene text and Add() use for the field and the
// operations, so renaming one means changing the JSON in the tests too.
LOCURA_REGISTER_NAMED(locura::test::ElProbe, "ElProbe") {
    using locura::test::ElProbe;
    c.Field("onUse", &ElProbe::onUse);
    c.Op("Add", &ElProbe::Add);
    c.Op("Say", &ElProbe::Say);
    c.Op("Aim", &ElProbe::Aim);
    c.Op("ClearUse", &ElProbe::ClearUse);
}

namespace locura::test {
namespace {

class EventListTest : public TestWorld {
protected:
    // Set by Load(), so it is null until a test has called that.
    ElProbe* button = nullptr;

    void SetUp() override { journal.clear(); }

    /// Loads a live scene of a button (whose onUse is `calls`), a panel and a counter.
    void Load(const std::string& calls) {
        // The calls are spliced in as raw JSON and must be a complete value, such as "[]" for an
        // empty list.
        std::string text = R"({ "format": "locura-scene/1", "objects": [
            { "id": "button", "components": [ { "type": "ElProbe", "onUse": )" +
                           calls + R"( } ] },
            { "id": "panel", "components": [ { "type": "ElProbe" } ] },
            { "id": "counter", "components": [ { "type": "ElProbe" } ] } ] })";
        // The scene is built to one side and joins the world only when committed, which also hands
        // over its ownership.
        auto staging = world.NewStagingScene("Buttons");
        std::string error;
        ASSERT_TRUE(SceneFile::BuildFromText(text, "scenes/Buttons.scene.json", "", world, *staging, error)) << error;
        world.CommitScene(std::move(staging), LoadMode::Single);
        button = world.FindByName("button")->GetComponent<ElProbe>();
        // Drops whatever the probes wrote while the scene went live.
        journal.clear();
    }
    // The name must belong to an object that still exists, because the lookup is dereferenced
    // unchecked.
    ElProbe* Probe(const char* name) const { return world.FindByName(name)->GetComponent<ElProbe>(); }
};

TEST_F(EventListTest, InvokeCallsEachEntryInOrderOnObjectsAndComponents) {
    Load(R"([ { "target": { "ref": "panel" }, "call": "Deactivate" },
              { "target": { "ref": "counter", "component": "ElProbe" }, "call": "Add", "arg": 2 },
              { "target": { "ref": "counter", "component": "ElProbe" }, "call": "Say", "arg": "uno" },
              { "target": { "ref": "panel" }, "call": "SetActive", "arg": true },
              { "target": { "ref": "counter", "component": "ElProbe" }, "call": "Aim", "arg": { "ref": "panel" } } ])");
    ASSERT_EQ(button->onUse.Size(), 5u);
    button->onUse.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"panel off", "add 2", "say uno", "panel on", "aim panel"}));
    button->onUse.Invoke();
    // The second run gives five entries again because the fourth call switches the panel back on.
    // Without it the panel would already be inactive, and "panel off" would be missing.
    EXPECT_EQ(journal.size(), 10u);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

TEST_F(EventListTest, TargetsDestroyedSinceAreSkipped) {
    Load(R"([ { "target": { "ref": "panel", "component": "ElProbe" }, "call": "Say", "arg": "panel" },
              { "target": { "ref": "counter" }, "call": "Deactivate" },
              { "target": { "ref": "button", "component": "ElProbe" }, "call": "Say", "arg": "still" } ])");
    // Two ways to lose a target: here only the component goes and its object stays, while on the
    // next line the whole object goes.
    world.DestroyNow(Probe("panel"));
    world.DestroyNow(world.FindByName("counter"));
    journal.clear();
    button->onUse.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"say still"}));
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
}

// Here the target lives and the argument is what has gone. That counts as a failure and is logged,
// unlike a lost target, which is passed over silently.
TEST_F(EventListTest, AnEntryThatFailsLogsOneErrorAndTheRestRun) {
    Load(R"([ { "target": { "ref": "counter", "component": "ElProbe" }, "call": "Aim", "arg": { "ref": "panel" } },
              { "target": { "ref": "counter", "component": "ElProbe" }, "call": "Say", "arg": "after" } ])");
    world.DestroyNow(world.FindByName("panel"));
    journal.clear();
    button->onUse.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"say after"}));
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error,
                        R"(Event call "Aim" on "counter" (ElProbe) failed: operation "Aim": dangling reference to "panel")"),
              1)
        << log.Dump();
}

TEST_F(EventListTest, CallsThatChangeTheListTakeEffectOnTheNextInvoke) {
    Load(R"([ { "target": { "ref": "button", "component": "ElProbe" }, "call": "ClearUse" },
              { "target": { "ref": "counter", "component": "ElProbe" }, "call": "Add", "arg": 1 } ])");
    // The first entry clears the list, yet the second still runs, because an invoke finishes the
    // calls it started with. The next invoke finds the list empty, so the journal stays at two
    // entries.
    button->onUse.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"clear", "add 1"}));
    EXPECT_TRUE(button->onUse.Empty());
    button->onUse.Invoke();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(EventListTest, ListenersRunInTheirTurnWhileTheirOwnerLives) {
    Load("[]");
    ElProbe* counter = Probe("counter");
    ElProbe* panel = Probe("panel");
    const Json first = "first";
    std::string err;
    ASSERT_TRUE(button->onUse.Add(*counter, "Say", &first, err)) << err;
    // The panel's probe is the listener's owner, so the function's life in the list is tied to
    // that component and not to the button.
    button->onUse.AddListener(*panel, [] { journal.push_back("listener"); });
    ASSERT_TRUE(button->onUse.Add(panel->Object(), "Deactivate", nullptr, err)) << err;
    button->onUse.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"say first", "listener", "panel off"}));

    // Destroys the probe and leaves its object. The listener falls silent with its owner; the
    // Deactivate entry also leaves no trace, as the panel is already inactive and has no probe
    // left to write "panel off".
    world.DestroyNow(panel);
    journal.clear();
    button->onUse.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"say first"}));
}

TEST_F(EventListTest, AddChecksOperationArityAndArgument) {
    Load("[]");
    ElProbe* counter = Probe("counter");
    SceneObject& panel = *world.FindByName("panel");
    ElUnregistered* stray = panel.AddComponent<ElUnregistered>();
    // Add() takes its argument by pointer, with null meaning that none is given, so these values
    // need names and must live as long as the cases that refer to them.
    const Json text = "x";
    const Json flag = true;
    struct Case {
        const char* what;
        std::function<bool(std::string&)> add;
        const char* error;
    };
    const Case cases[] = {
        {"unknown operation", [&](std::string& e) { return button->onUse.Add(*counter, "Fly", nullptr, e); },
         R"(unknown operation "Fly" of ElProbe)"},
        {"missing argument", [&](std::string& e) { return button->onUse.Add(*counter, "Add", nullptr, e); },
         R"(operation "Add" needs an argument)"},
        {"argument of the wrong kind", [&](std::string& e) { return button->onUse.Add(*counter, "Add", &text, e); },
         R"(argument of "Add": expected a whole number)"},
        {"argument not taken", [&](std::string& e) { return button->onUse.Add(panel, "Activate", &flag, e); },
         R"(operation "Activate" takes no argument)"},
        {"unregistered class", [&](std::string& e) { return button->onUse.Add(*stray, "Anything", nullptr, e); },
         "the component's class is not registered"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(c.add(error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // Five refused calls must leave nothing behind: an entry is either added whole or not at all.
    EXPECT_TRUE(button->onUse.Empty());
}

TEST_F(EventListTest, WriteGivesTheSceneFormBack) {
    // Written without spaces and with the keys in alphabetical order, because the result is
    // compared as text and that is the form the writer produces.
    const std::string calls =
        R"([{"call":"Deactivate","target":{"ref":"panel"}},)"
        R"({"arg":"Menu","call":"Say","target":{"component":"ElProbe","ref":"counter"}}])";
    Load(calls);
    EXPECT_EQ(JsonText(Codec<EventList>::Write(button->onUse)), calls);
    Json field;
    std::string err;
    // Reading the field by name through the registry has to give the same JSON as calling the
    // codec directly.
    ASSERT_TRUE(TypeRegistry::GetField(button, *TypeRegistry::Of<ElProbe>(), "onUse", field, err)) << err;
    EXPECT_EQ(JsonText(field), calls);
}

TEST_F(EventListTest, ReadingNullEmptiesAndAFailedReadKeepsTheList) {
    Load(R"([ { "target": { "ref": "panel" }, "call": "Deactivate" } ])");
    ReadContext ctx;
    std::string err;
    // The entry is valid apart from the extra key "when", so that key alone causes the refusal.
    // The message gives the entry's position counted from 0, and the old list of one call stays in
    // place.
    EXPECT_FALSE(button->onUse.Read(Json::parse(R"([ { "target": { "ref": "panel" }, "call": "Deactivate", "when": 1 } ])"),
                                    ctx, err));
    EXPECT_EQ(err, R"(call 0: unknown key "when")");
    EXPECT_EQ(button->onUse.Size(), 1u);
    EXPECT_TRUE(button->onUse.Read(Json(nullptr), ctx, err));
    EXPECT_TRUE(button->onUse.Empty());
}

} // namespace
} // namespace locura::test
