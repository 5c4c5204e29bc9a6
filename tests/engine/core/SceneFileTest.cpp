/*
 * Checks how scene and prefab JSON becomes objects, components and references, and the exact text
 * of the faults when it cannot. A few small components are registered first, because a build finds
 * types, fields and operations by their registered names. The SceneFileTest fixture then writes
 * prefabs and assets to a temporary folder, builds into a staging scene that is not live, and
 * looks up the results by the ids in the file. Several tests build the same JSON from memory and
 * from disk, since the two are read differently and must agree. Build stops a load and returns the
 * first fault, whereas Check returns the whole list, so the fault tests also fix the order in
 * which faults are found.
 */
#include "engine/core/SceneFile.h"

#include "engine/core/EventList.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace locura::test {
namespace {
namespace fs = std::filesystem;

// The numbers have a gap, so a constant's value cannot be mistaken for its place in the list: 5
// has to give Mad although Mad is third.
enum class SfMood { Calm = 0, Scared = 1, Mad = 5 };

// Small registered components for the files below to build.
struct SfProbe : Component {
    bool isNeedKey = false;
    int count = 0;
    // The default is not 0, so a test can tell a field the file left out (1) from one that was
    // cleared.
    float speed = 1;
    std::string label;
    SfMood mood = SfMood::Calm;
    glm::vec3 offset{0};
    std::vector<int> codes;
    // The references cover what a file can point at: an object, a component of a given type, a
    // component of whatever type the "component" key names, and a list of objects.
    Ref<SceneObject> other;
    Ref<SfProbe> peer;
    Ref<Component> anything;
    std::vector<Ref<SceneObject>> targets;
    AssetRef sound;
    EventList onUse;
    // Set by OnCreate, so it shows whether the object has gone live: false after a build into
    // staging, true after Instantiate.
    bool created = false;
    std::string said;

    std::string title;  // through a setter, so it waits for every object

    // Registered below without a setter, so a file that gives "hits" must be refused as read-only.
    int Hits() const { return 0; }
    std::string Title() const { return title; }
    void SetTitle(std::string text) { title = std::move(text); }
    // Registered as an operation with one text argument, which lets event lists be tested with a
    // missing component or an argument of the wrong kind.
    void Say(std::string text) { said += text; }
    void OnCreate() override { created = true; }
};

// A second type unrelated to SfProbe. It stands for the component that a reference names, that an
// entry adds to an instance, or that is absent.
struct SfMarker : Component {
    int weight = 0;
};

// A reference reached through a setter, so the build cannot hand it its target directly.
struct SfFollower : Component {
    Ref<SceneObject> leader;
    const Ref<SceneObject>& Leader() const { return leader; }
    void SetLeader(const Ref<SceneObject>& value) { leader = value; }
};

// The pure virtual function makes it impossible to create, while its field still has to reach the
// types derived from it.
struct SfAbstract : Component {
    int depth = 0;
    virtual void Must() = 0;
};

// Adds nothing of its own, so a "depth" accepted on it proves that the base's fields are searched
// too.
struct SfConcrete : SfAbstract {
    void Must() override {}
};

} // namespace
} // namespace locura::test

// The table repeats the names and numbers of SfMood by hand, so a change to the enum has to be
// made here as well.
LOCURA_ENUM(locura::test::SfMood, {{"Calm", 0}, {"Scared", 1}, {"Mad", 5}});

// The text given with each member is the key a file uses for it. A member without a line here does
// not exist for the loader, and a file that names it gets an "unknown field" fault.
LOCURA_REGISTER_NAMED(locura::test::SfProbe, "SfProbe") {
    using locura::test::SfProbe;
    c.Field("isNeedKey", &SfProbe::isNeedKey);
    c.Field("count", &SfProbe::count);
    c.Field("speed", &SfProbe::speed);
    c.Field("label", &SfProbe::label);
    c.Field("mood", &SfProbe::mood);
    c.Field("offset", &SfProbe::offset);
    c.Field("codes", &SfProbe::codes);
    c.Field("other", &SfProbe::other);
    c.Field("peer", &SfProbe::peer);
    c.Field("anything", &SfProbe::anything);
    c.Field("targets", &SfProbe::targets);
    c.Field("sound", &SfProbe::sound);
    c.Field("onUse", &SfProbe::onUse);
    // The null setter is what makes the property read-only.
    c.Property("hits", &SfProbe::Hits, nullptr);
    // Goes through SetTitle instead of a plain member, so the build cannot write the value
    // straight into the component's memory.
    c.Property("title", &SfProbe::Title, &SfProbe::SetTitle);
    c.Op("Say", &SfProbe::Say);
}
// Registered as a property and not as a field, so the resolved reference has to arrive through
// SetLeader.
LOCURA_REGISTER_NAMED(locura::test::SfFollower, "SfFollower") {
    c.Property("leader", &locura::test::SfFollower::Leader, &locura::test::SfFollower::SetLeader);
}
LOCURA_REGISTER_NAMED(locura::test::SfMarker, "SfMarker") { c.Field("weight", &locura::test::SfMarker::weight); }
// Registered although it cannot be created: a file that names it gets the fault "it is abstract"
// and not "unknown component type".
LOCURA_REGISTER_NAMED(locura::test::SfAbstract, "SfAbstract") { c.Field("depth", &locura::test::SfAbstract::depth); }
// Base links the two registrations; without it "depth" would be an unknown field of SfConcrete.
LOCURA_REGISTER_NAMED(locura::test::SfConcrete, "SfConcrete") { c.Base<locura::test::SfAbstract>(); }

namespace locura::test {
namespace {

/// A content folder of its own under the system's temporary folder, removed afterwards.
class TempContent {
public:
    // The process id separates test programs running at the same time, and the counter separates
    // the folders made within one of them.
    TempContent() {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("locura-scenefile-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir);
    }
    // Uses the form of remove_all that does not throw on a file system error, since an exception
    // leaving a destructor ends the program.
    ~TempContent() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Makes the folders of the path first, as opening a stream does not. A file already there is
    // replaced, which the tests use to change a prefab between two loads.
    void Write(const std::string& rel, const std::string& text) const {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
    std::string Dir() const { return dir.string(); }
    std::string Path(const std::string& rel) const { return (dir / rel).string(); }

private:
    fs::path dir;
};

// The name "T" has to match the file name "T.scene.json" used by the builds below; any other name
// is a fault of its own.
std::string SceneText(const std::string& objects) {
    return R"({ "format": "locura-scene/1", "name": "T", "objects": [)" + objects + "] }";
}

// Three objects that between them show the prefab rules: "lamp" comes first and is the root,
// "bulb" names no parent and so goes below the root, and "glow" goes below "bulb". The reference
// to "bulb" is local, so each placed lamp must find its own bulb.
const char* kLampPrefab = R"({ "format": "locura-prefab/1", "objects": [
    { "id": "lamp", "name": "Lamp", "tag": "Light", "position": [0, 1, 0],
      "components": [ { "type": "SfProbe", "count": 1, "label": "base", "other": { "ref": "bulb" } } ] },
    { "id": "bulb", "position": [0, 0.5, 0], "components": [ { "type": "SfMarker", "weight": 7 } ] },
    { "id": "glow", "parent": "bulb" }
] })";

class SceneFileTest : public TestWorld {
protected:
    TempContent content;
    // The world belongs to the base class, so it exists before this member is made and outlives
    // it.
    std::unique_ptr<Scene> staging = world.NewStagingScene("T");

    void SetUp() override {
        content.Write("prefabs/Lamp.prefab.json", kLampPrefab);
        // The contents are not audio, and builds that name this asset still succeed: the file only
        // has to exist.
        content.Write("audio/step.ogg", "not really audio");
    }

    /// Builds scene text into a fresh staging scene; the first fault, or "" on success.
    std::string Build(const std::string& text) {
        // The scene of the build before is destroyed here, so object and component pointers taken
        // from it must not be used after another Build.
        staging = world.NewStagingScene("T");
        std::string error;
        bool ok = SceneFile::BuildFromText(text, "scenes/T.scene.json", content.Dir(), world, *staging, error);
        // The result and the error text must agree: false comes with a fault, true with none.
        EXPECT_EQ(ok, error.empty());
        return error;
    }
    /// The same, from the file in the content folder, which a load reads through a window.
    std::string BuildFile(const std::string& text) {
        // The path gives the same label as in Build, "scenes/T.scene.json", so the faults of both
        // can be compared letter by letter.
        content.Write("scenes/T.scene.json", text);
        staging = world.NewStagingScene("T");
        std::string error;
        bool ok = SceneFile::Build(content.Path("scenes/T.scene.json"), content.Dir(), world, *staging, error);
        EXPECT_EQ(ok, error.empty());
        return error;
    }

    // Takes the first object with that id, or null. Objects whose entry gave no id have an empty
    // one and have to be found by their place instead.
    SceneObject* ById(const std::string& id) const {
        for (SceneObject* o : staging->Objects())
            if (o->FileId() == id) return o;
        return nullptr;
    }
    // Null stands both for a missing object and for an object without the component, so callers
    // check the result before they use it.
    template <class T>
    T* On(const std::string& id) const {
        SceneObject* o = ById(id);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

// Compares each coordinate within 1e-4, so rounding, as in angles that have been stored as a
// rotation, does not count as a difference.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// "lamp" is read before "room", its parent, so the link has to wait until "room" exists. The keys
// cover the object's own settings, the fields of a component and the field of a registered base.
TEST_F(SceneFileTest, BuildsObjectsKeysFieldsAndHierarchyWithoutGoingLive) {
    ASSERT_EQ(Build(SceneText(R"(
        { "id": "lamp", "parent": "room", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
          "components": [ { "type": "SfProbe", "enabled": false, "isNeedKey": true, "count": 4, "speed": 2.5,
                            "label": "hola", "offset": [1, 0, -1], "codes": [3, 1, 2],
                            "sound": { "asset": "audio/step.ogg" } } ] },
        { "id": "room", "name": "Room", "tag": "Zone", "layer": 31, "active": false,
          "components": [ { "type": "SfConcrete", "depth": 3 } ] },
        { "id": "chair", "parent": "room" },
        { "name": "Unnamed" })")),
              "");

    ASSERT_EQ(staging->ObjectCount(), 4u);
    SceneObject* room = ById("room");
    SceneObject* lamp = ById("lamp");
    ASSERT_TRUE(room && lamp);
    EXPECT_EQ(room->Name(), "Room");
    EXPECT_EQ(lamp->Name(), "lamp");  // the id stands in for a missing name
    EXPECT_EQ(room->Tag(), "Zone");
    // 31 is the highest layer a file may give; 32 is among the faults below.
    EXPECT_EQ(room->Layer(), 31);
    EXPECT_FALSE(room->ActiveSelf());
    // The object's own flag stays true although its parent is inactive: a parent's state is not
    // copied down.
    EXPECT_TRUE(lamp->ActiveSelf());
    EXPECT_EQ(lamp->Parent(), room);
    // "lamp" was read before its parent existed and "chair" after it, yet "lamp" is still the
    // first child.
    ASSERT_EQ(room->GetTransform().Children().size(), 2u);
    EXPECT_EQ(&room->GetTransform().Children()[1]->Object(), ById("chair"));  // file order
    ExpectNear(lamp->GetTransform().LocalPosition(), {1, 2, 3});
    ExpectNear(lamp->GetTransform().LocalEulerAngles(), {0, 90, 0});
    ExpectNear(lamp->GetTransform().LocalScale(), {2, 2, 2});
    EXPECT_EQ(room->GetComponent<SfConcrete>()->depth, 3);  // a field of the registered base

    auto* probe = lamp->GetComponent<SfProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->Enabled());
    EXPECT_TRUE(probe->isNeedKey);
    EXPECT_EQ(probe->count, 4);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hola");
    ExpectNear(probe->offset, {1, 0, -1});
    EXPECT_EQ(probe->codes, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(probe->sound.path, "audio/step.ogg");
    EXPECT_FALSE(probe->created);  // staging: nothing has gone live yet

    // Without an id the object is reached by its place: it is the fourth entry, so index 3.
    SceneObject* unnamed = staging->Objects()[3];
    EXPECT_EQ(unnamed->Name(), "Unnamed");
    EXPECT_EQ(unnamed->FileId(), "");
    // A build fills the staging scene alone, and the active scene stays as it was.
    EXPECT_TRUE(world.ActiveScene().Objects().empty());
}

// The five objects make the expectation fail in different ways: "b" swaps two keys, "c" puts
// "type" after other keys, and "d" and "e" have a second component of another type in between.
TEST_F(SceneFileTest, FieldsAreFoundWhateverOrderEachEntryGivesThem) {
    // Each entry of a type is read expecting the keys of the entry before, in the same places.
    ASSERT_EQ(Build(SceneText(R"(
        { "id": "a", "components": [ { "type": "SfProbe", "count": 1, "label": "uno", "speed": 2 } ] },
        { "id": "b", "components": [ { "type": "SfProbe", "label": "dos", "count": 2, "speed": 3 } ] },
        { "id": "c", "components": [ { "speed": 4, "enabled": false, "type": "SfProbe", "count": 3 } ] },
        { "id": "d", "components": [ { "type": "SfProbe", "count": 4 }, { "type": "SfMarker", "weight": 9 } ] },
        { "id": "e", "components": [ { "type": "SfConcrete", "depth": 5 }, { "type": "SfProbe", "speed": 6 } ] })")),
              "");
    // The values each probe must end with, including the defaults for keys its entry leaves out.
    struct Expected {
        const char* id;
        int count;
        const char* label;
        float speed;
        bool enabled;
    };
    // A value must not leak from the entry before: "c" gives no label and has "" rather than
    // "dos", "d" gives no speed and keeps the default 1, and "e" gives no count and has 0 rather
    // than 4.
    for (const Expected& e : {Expected{"a", 1, "uno", 2, true}, Expected{"b", 2, "dos", 3, true},
                              Expected{"c", 3, "", 4, false}, Expected{"d", 4, "", 1, true},
                              Expected{"e", 0, "", 6, true}}) {
        const SfProbe* probe = On<SfProbe>(e.id);
        ASSERT_NE(probe, nullptr) << e.id;
        EXPECT_EQ(probe->count, e.count) << e.id;
        EXPECT_EQ(probe->label, e.label) << e.id;
        EXPECT_FLOAT_EQ(probe->speed, e.speed) << e.id;
        EXPECT_EQ(probe->Enabled(), e.enabled) << e.id;
    }
    EXPECT_EQ(On<SfMarker>("d")->weight, 9);
    EXPECT_EQ(On<SfConcrete>("e")->depth, 5);

    // A key unlike the one the entry before had in its place is looked up, and faults if unknown.
    const std::pair<const char*, std::string> faults[] = {
        {R"("count": 2, "lable": "dos")", "scenes/T.scene.json: " R"(object "b": field "SfProbe.lable": unknown field of SfProbe)"},
        {R"("label": "dos", "count": "2")", "scenes/T.scene.json: " R"(object "b": field "SfProbe.count": expected a whole number)"},
        {R"("count": 2, "Label": "dos")", "scenes/T.scene.json: " R"(object "b": field "SfProbe.Label": unknown field of SfProbe)"},
    };
    // The first object sets the expectation "count", then "label", and the second breaks it with a
    // misspelt key, with swapped keys and a value of the wrong kind, and with a key that differs
    // in its capital letter alone.
    for (const auto& [second, fault] : faults)
        EXPECT_EQ(Build(SceneText(std::string(R"(
            { "id": "a", "components": [ { "type": "SfProbe", "count": 1, "label": "uno" } ] },
            { "id": "b", "components": [ { "type": "SfProbe", )") + second + " } ] }")),
                  fault)
            << second;
}

TEST_F(SceneFileTest, EnumsReadByConstantNameOrNumber) {
    // Mad is asked for by name and as 5, its number; a reader that took the number as a place in
    // the list would find nothing there.
    const std::pair<const char*, SfMood> cases[] = {
        {R"("Mad")", SfMood::Mad}, {"5", SfMood::Mad}, {R"("Scared")", SfMood::Scared}, {"0", SfMood::Calm}};
    for (const auto& [value, expected] : cases) {
        ASSERT_EQ(Build(SceneText(std::string(R"({ "id": "a", "components": [ { "type": "SfProbe", "mood": )") +
                                  value + " } ] }")),
                  "")
            << value;
        EXPECT_EQ(On<SfProbe>("a")->mood, expected) << value;
    }
}

// "a" points forward to "b", at itself and at two different components of "b", while "b" points at
// itself. All of them can be filled only once both objects exist.
TEST_F(SceneFileTest, ReferencesResolveWhateverTheOrderOfObjects) {
    const std::string text = SceneText(R"(
        { "id": "a", "components": [ { "type": "SfProbe",
            "other": { "ref": "b" }, "peer": { "ref": "b", "component": "SfProbe" },
            "anything": { "ref": "b", "component": "SfMarker" },
            "targets": [ { "ref": "a" }, null, { "ref": "b" } ] } ] },
        { "id": "b", "components": [ { "type": "SfMarker" },
            { "type": "SfProbe", "peer": { "ref": "b" }, "other": null } ] })");
    // A file streams past, so its references wait as copies: they must read as the text's do.
    ASSERT_EQ(BuildFile(text), "");
    EXPECT_EQ(On<SfProbe>("a")->other.Get(), ById("b"));
    EXPECT_EQ(On<SfProbe>("b")->peer.Get(), On<SfProbe>("b"));
    // Four probes on one object carry four broken references: an id no object has, an id that is a
    // number, an empty id and a key that does not belong in a reference.
    const std::string faulty = SceneText(R"(
        { "id": "a", "components": [ { "type": "SfProbe", "other": { "ref": "nobody" } },
            { "type": "SfProbe", "other": { "ref": 5 } }, { "type": "SfProbe", "other": { "ref": "" } },
            { "type": "SfProbe", "other": { "ref": "a", "ref2": 1 } } ] })");
    // Each build returns its first fault alone, so this compares one text from each way of
    // reading. The Check below lists all four in the order of the components.
    EXPECT_EQ(BuildFile(faulty), Build(faulty));
    content.Write("scenes/T.scene.json", faulty);
    const std::string field = "scenes/T.scene.json: object \"a\": field \"SfProbe.other\": ";
    EXPECT_EQ(SceneFile::Check(content.Path("scenes/T.scene.json"), content.Dir()),
              (std::vector<std::string>{field + "dangling reference to \"nobody\"",
                                        field + "expected { \"ref\": \"id\" } or null",
                                        field + "dangling reference to \"\"",
                                        field + "unknown key \"ref2\" in a reference"}));

    // The faulty builds replaced the staging scene, so the sound text is built again, this time
    // from memory.
    ASSERT_EQ(Build(text), "");
    SceneObject* a = ById("a");
    SceneObject* b = ById("b");
    auto* pa = On<SfProbe>("a");
    auto* pb = On<SfProbe>("b");
    EXPECT_EQ(pa->other.Get(), b);
    EXPECT_EQ(pa->peer.Get(), pb);
    // "b" has both a marker and a probe, and the field accepts either type, so the name in
    // "component" decides.
    EXPECT_EQ(pa->anything.Get(), b->GetComponent<SfMarker>());
    // A null in a list keeps its place as an empty reference: three items in the file give three
    // in the list, with the middle one unset.
    ASSERT_EQ(pa->targets.size(), 3u);
    EXPECT_EQ(pa->targets[0].Get(), a);
    EXPECT_EQ(pa->targets[1].Get(), nullptr);
    EXPECT_EQ(pa->targets[2].Get(), b);
    EXPECT_EQ(pb->peer.Get(), pb);  // no "component": the first of the field's own type
    EXPECT_EQ(pb->other.Get(), nullptr);
}

// A plain { "ref": id } waits as the id alone, whose entry may come before its object does: the
// object that takes the id later (an entry, an instance's object) is the target, and an id no
// object takes stays dangling everywhere, also for an entry over an instance's objects.
TEST_F(SceneFileTest, PlainReferencesToLaterObjectsWaitAsTheirIds) {
    // The long id is referred to as an object, as a component and as a parent before its own entry
    // is read. The follower's leader is the bulb of a lamp placed last, so that id does not even
    // appear as an entry of the file.
    const std::string text = SceneText(R"(
        { "id": "first", "components": [
            { "type": "SfProbe", "other": { "ref": "the-entry-after-the-kid" }, "peer": { "ref": "the-entry-after-the-kid" } },
            { "type": "SfFollower", "leader": { "ref": "lamp/bulb" } } ] },
        { "id": "k", "parent": "the-entry-after-the-kid" },
        { "id": "the-entry-after-the-kid", "components": [ { "type": "SfProbe", "other": { "ref": "first" } } ] },
        { "id": "lamp", "prefab": "prefabs/Lamp" })");
    // Ids of one byte, of a few and of more than two words are kept alike.
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "from the file" : "from the text");
        // Both readers must leave the same links, so the same expectations run on each.
        ASSERT_EQ(fromFile ? BuildFile(text) : Build(text), "");
        EXPECT_EQ(On<SfProbe>("first")->other.Get(), ById("the-entry-after-the-kid"));
        EXPECT_EQ(On<SfProbe>("first")->peer.Get(), On<SfProbe>("the-entry-after-the-kid"));
        // The target arrives through SetLeader, and its object was made by the instance and not by
        // an entry of its own.
        EXPECT_EQ(On<SfFollower>("first")->leader.Get(), ById("lamp/bulb"));
        EXPECT_EQ(On<SfProbe>("the-entry-after-the-kid")->other.Get(), ById("first"));
        EXPECT_EQ(ById("k")->Parent(), ById("the-entry-after-the-kid"));
    }

    // The prefab's root refers to "ghost", which the prefab does not contain. Placed as "g", it
    // looks for "g/ghost", the very id that two entries of the scene try to use.
    content.Write("prefabs/Ghostly.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
        { "id": "root", "components": [ { "type": "SfProbe", "other": { "ref": "ghost" } } ] } ] })");
    // An entry that is refused must not serve as a target. Both "g/ghost" entries are faulty, one
    // before the instance and one after it, so the references to that id stay dangling from the
    // scene and from inside the prefab.
    const std::string faulty = SceneText(R"(
        { "id": "a", "components": [ { "type": "SfProbe", "other": { "ref": "b" }, "peer": { "ref": "b" },
                                       "anything": { "ref": "g/ghost" } },
                                     { "type": "SfFollower", "leader": { "ref": "nobody" } } ] },
        { "id": "b" }, { "id": "b", "components": [ { "type": "SfProbe" } ] },
        { "id": "g/ghost", "name": "early" },
        { "id": "g", "prefab": "prefabs/Ghostly" },
        { "id": "g/ghost", "name": "boo" },
        { "components": [ { "type": "SfProbe", "other": { "ref": "void" } } ] })");
    const std::string scene = "scenes/T.scene.json: object ";
    const std::string slash = R"(field "id": "/" cannot be part of an id: it separates prefab instances)";
    // Faults about ids come first because they are found while entries are read; references follow
    // once all ids are known. "#6" names an entry without an id by its place counted from 0: a, b,
    // b, g/ghost, g, g/ghost and then this one.
    EXPECT_EQ(SceneFile::CheckText(faulty, "scenes/T.scene.json", content.Dir()),
              (std::vector<std::string>{
                  scene + R"("b": field "id": duplicate id "b")",
                  scene + R"("g/ghost": )" + slash,
                  scene + R"("g/ghost": )" + slash,
                  // The first entry keeps the id: the second's component is not the one referred to.
                  scene + R"("a": field "SfProbe.peer": object "b" has no component of the field's type that fits this field)",
                  scene + R"("a": field "SfProbe.anything": dangling reference to "g/ghost")",
                  scene + R"("a": field "SfFollower.leader": dangling reference to "nobody")",
                  R"(prefabs/Ghostly.prefab.json: object "root": field "SfProbe.other": dangling reference to "ghost" (in instance "g" of scenes/T.scene.json))",
                  scene + R"(#6: field "SfProbe.other": dangling reference to "void")"}));
}

// "l1" is placed as it is, and "l2" goes over the root's name, tag, layer, state, position and
// components. Comparing the two shows what an instance takes from its entry and what it keeps from
// the prefab.
TEST_F(SceneFileTest, PrefabInstancesTakeTheSceneKeysOverTheirRoot) {
    ASSERT_EQ(Build(SceneText(R"(
        { "id": "l1", "prefab": "prefabs/Lamp" },
        { "id": "l2", "prefab": "prefabs/Lamp", "name": "Hall lamp", "tag": "Lamp2", "layer": 4, "active": false,
          "position": [5, 0, 0],
          "components": [ { "type": "SfProbe", "count": 9, "peer": { "ref": "l1", "component": "SfProbe" } },
                          { "type": "SfMarker", "weight": 3 } ] },
        { "id": "user", "components": [ { "type": "SfProbe", "other": { "ref": "l2/bulb" },
                                          "targets": [ { "ref": "l2/glow" }, { "ref": "l2/lamp" } ] } ] })")),
              "");
    // Two lamps of three objects each, and "user".
    ASSERT_EQ(staging->ObjectCount(), 7u);
    SceneObject* l1 = ById("l1");
    SceneObject* l2 = ById("l2");
    ASSERT_TRUE(l1 && l2);

    // Untouched instance: the prefab's own values, its ids local to each instance.
    EXPECT_EQ(l1->Name(), "Lamp");
    EXPECT_EQ(l1->Tag(), "Light");
    ExpectNear(l1->GetTransform().LocalPosition(), {0, 1, 0});
    // The prefab says "bulb", and in this instance that means "l1/bulb"; the same reference in
    // "l2" leads to "l2/bulb".
    EXPECT_EQ(l1->GetComponent<SfProbe>()->other.Get(), ById("l1/bulb"));
    EXPECT_EQ(ById("l1/bulb")->Parent(), l1);  // no parent given in a prefab: below its root
    EXPECT_EQ(ById("l1/glow")->Parent(), ById("l1/bulb"));
    EXPECT_EQ(ById("l1/bulb")->GetComponent<SfMarker>()->weight, 7);

    EXPECT_EQ(l2->Name(), "Hall lamp");
    EXPECT_EQ(l2->Tag(), "Lamp2");
    EXPECT_EQ(l2->Layer(), 4);
    EXPECT_FALSE(l2->ActiveSelf());
    ExpectNear(l2->GetTransform().LocalPosition(), {5, 0, 0});
    // An existing component takes the listed fields over its own; a new type is added.
    ASSERT_EQ(l2->GetComponents<SfProbe>().size(), 1u);
    auto* probe2 = l2->GetComponent<SfProbe>();
    EXPECT_EQ(probe2->count, 9);
    EXPECT_EQ(probe2->label, "base");
    EXPECT_EQ(probe2->other.Get(), ById("l2/bulb"));
    EXPECT_EQ(probe2->peer.Get(), l1->GetComponent<SfProbe>());
    ASSERT_NE(l2->GetComponent<SfMarker>(), nullptr);
    EXPECT_EQ(l2->GetComponent<SfMarker>()->weight, 3);
    // The marker was added to "l2" alone. If instances shared the prefab's components, it would
    // show up here too.
    EXPECT_EQ(l1->GetComponent<SfMarker>(), nullptr);

    auto* user = On<SfProbe>("user");
    EXPECT_EQ(user->other.Get(), ById("l2/bulb"));
    ASSERT_EQ(user->targets.size(), 2u);
    EXPECT_EQ(user->targets[0].Get(), ById("l2/glow"));
    EXPECT_EQ(user->targets[1].Get(), l2);  // "<instance>/<root id>" is the root itself
}

// Children keep the file's order below their parent whether the parent's entry comes before
// them or after, also when a later child names an instance by its other id.
TEST_F(SceneFileTest, ChildrenKeepTheFileOrderWhereverTheirParentStands) {
    // One scene, the parent to look at and the ids its children must have, in order.
    struct Case {
        const char* objects;
        const char* parent;
        std::vector<std::string> children;
    };
    // The third scene uses both ids of an instance's root, "l1" and "l1/lamp". The prefab's own
    // bulb comes first, then the three scene entries in file order, although "early" was read
    // before the lamp was placed.
    const Case cases[] = {
        {R"({ "id": "early", "parent": "room" }, { "id": "room" }, { "id": "late", "parent": "room" })", "room",
         {"early", "late"}},
        {R"({ "id": "room" }, { "id": "a", "parent": "room" }, { "id": "b", "parent": "c" }, { "id": "c", "parent": "room" },
            { "id": "d", "parent": "room" })",
         "room", {"a", "c", "d"}},
        {R"({ "id": "early", "parent": "l1/lamp" }, { "id": "l1", "prefab": "prefabs/Lamp" },
            { "id": "late", "parent": "l1" }, { "id": "later", "parent": "l1/lamp" })",
         "l1", {"l1/bulb", "early", "late", "later"}},
        // Below a child that waits for its own parent, and below that child's parent.
        {R"({ "id": "top" }, { "id": "mid", "parent": "room" }, { "id": "x", "parent": "mid" }, { "id": "room", "parent": "top" },
            { "id": "y", "parent": "mid" }, { "id": "z", "parent": "top" })",
         "mid", {"x", "y"}},
    };
    for (const Case& c : cases) {
        // A scene with a fault would have no children to compare, so the build must succeed first.
        ASSERT_EQ(Build(SceneText(c.objects)), "") << c.objects;
        SceneObject* parent = ById(c.parent);
        ASSERT_NE(parent, nullptr) << c.objects;
        std::vector<std::string> children;
        for (const Transform* child : parent->GetTransform().Children()) children.emplace_back(child->Object().FileId());
        EXPECT_EQ(children, c.children) << c.objects;
    }
}

// Each level of instances puts its id in front. Room refers to "lampA/glow", and once Room is
// placed as "r" that becomes "r/lampA/glow"; the scene itself uses the full id from the top.
TEST_F(SceneFileTest, NestedPrefabsQualifyIdsAtEveryLevel) {
    content.Write("prefabs/Room.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
        { "id": "room", "components": [ { "type": "SfProbe", "other": { "ref": "lampA/glow" } } ] },
        { "id": "lampA", "prefab": "prefabs/Lamp", "position": [1, 0, 0] } ] })");
    ASSERT_EQ(Build(SceneText(R"(
        { "id": "r", "prefab": "prefabs/Room" },
        { "id": "user", "components": [ { "type": "SfProbe", "other": { "ref": "r/lampA/bulb" } } ] })")),
              "");
    SceneObject* lampA = ById("r/lampA");
    ASSERT_NE(lampA, nullptr);
    EXPECT_EQ(lampA->Parent(), ById("r"));
    // The position in Room's entry replaces the [0, 1, 0] of the lamp prefab; the two are not
    // added together.
    ExpectNear(lampA->GetTransform().LocalPosition(), {1, 0, 0});
    EXPECT_EQ(ById("r/lampA/glow")->Parent(), ById("r/lampA/bulb"));
    EXPECT_EQ(On<SfProbe>("r")->other.Get(), ById("r/lampA/glow"));
    EXPECT_EQ(On<SfProbe>("user")->other.Get(), ById("r/lampA/bulb"));
}

// Instantiate goes past staging: the objects end in the active scene and OnCreate has run by the
// time it returns.
TEST_F(SceneFileTest, InstantiateMakesALiveInstanceBelowItsParent) {
    SceneObject* holder = Make("holder");
    holder->GetTransform().SetPosition({10, 0, 0});
    std::string error;
    SceneObject* lamp = SceneFile::Instantiate("prefabs/Lamp", content.Dir(), world, holder, error);
    ASSERT_NE(lamp, nullptr) << error;
    EXPECT_EQ(lamp->Parent(), holder);
    // The holder stands at [10, 0, 0] and the prefab's root at [0, 1, 0] below it, which gives
    // [10, 1, 0] in the world.
    ExpectNear(lamp->GetTransform().Position(), {10, 1, 0});  // the prefab's placement, local to the parent
    EXPECT_EQ(lamp->GetScene(), &world.ActiveScene());
    EXPECT_TRUE(lamp->GetComponent<SfProbe>()->created);
    EXPECT_EQ(lamp->GetComponent<SfProbe>()->other.Get()->Parent(), lamp);
    // The holder and the lamp's three objects.
    EXPECT_EQ(world.ActiveScene().ObjectCount(), 4u);

    SceneObject* second = SceneFile::Instantiate("prefabs/Lamp", content.Dir(), world, nullptr, error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->Parent(), nullptr);
    // Two instances of one prefab must each refer to their own bulb, even when they are made by
    // separate calls.
    EXPECT_NE(second->GetComponent<SfProbe>()->other.Get(), lamp->GetComponent<SfProbe>()->other.Get());
}

TEST_F(SceneFileTest, InstantiateSeesAPrefabFileThatChanged) {
    std::string error;
    // The first instance makes sure the old file has been read once, so a copy kept from that read
    // would show up in the second.
    ASSERT_NE(SceneFile::Instantiate("prefabs/Lamp", content.Dir(), world, nullptr, error), nullptr) << error;
    content.Write("prefabs/Lamp.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
        { "id": "lamp", "name": "Lamp v2" } ] })");
    SceneObject* lamp = SceneFile::Instantiate("prefabs/Lamp", content.Dir(), world, nullptr, error);
    ASSERT_NE(lamp, nullptr) << error;
    // The new name can come only from the changed file.
    EXPECT_EQ(lamp->Name(), "Lamp v2");
}

// A prefab that fails must return null, name its fault and leave no objects in the live scene.
TEST_F(SceneFileTest, InstantiateOfABadPrefabLeavesNothing) {
    // The fault sits in the second object, so the root before it is sound and would be left behind
    // if a failed instance were not removed as a whole.
    content.Write("prefabs/Bad.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
        { "id": "root", "components": [ { "type": "SfProbe" } ] },
        { "id": "child", "components": [ { "type": "SfProbe", "other": { "ref": "ghost" } } ] } ] })");
    const std::pair<const char*, const char*> cases[] = {
        {"prefabs/Bad",
         R"(prefabs/Bad.prefab.json: object "child": field "SfProbe.other": dangling reference to "ghost")"},
        {"prefabs/Missing", "prefabs/Missing.prefab.json: cannot be read"},
        {"../outside", R"("../outside" is not a prefab path inside the content folder)"},
    };
    // The three fail at different points: while references are resolved, when the file is opened,
    // and on the path itself because it leads out of the content folder.
    for (const auto& [prefab, expected] : cases) {
        std::string error;
        EXPECT_EQ(SceneFile::Instantiate(prefab, content.Dir(), world, nullptr, error), nullptr) << prefab;
        EXPECT_EQ(error, expected);
    }
    // Checked once after all three, so an object left by one of them would show.
    EXPECT_EQ(world.ActiveScene().ObjectCount(), 0u);
}

// ---------------------------------------------------------------- faults

struct FaultCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* kind;
    std::string text;  // a whole scene file
    std::string fault;  // the first fault, exactly
};

// GoogleTest prints a parameter with this operator when a test fails; without it the output would
// be the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.kind; }

// Puts one component on an object with the id "door1", so the faults of these cases begin with
// kDoor.
std::string Door(const std::string& component) {
    return SceneText(R"({ "id": "door1", "components": [ )" + component + " ] }");
}

const std::string kFile = "scenes/T.scene.json: ";
// Built from kFile, which must stay above it: constants of one source file are initialised in the
// order they are written.
const std::string kDoor = kFile + "object \"door1\": ";

class SceneFileFaults : public SceneFileTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // The base comes first: it writes the Lamp prefab, which some cases of the table place.
    void SetUp() override {
        SceneFileTest::SetUp();
        // Places itself below its own root, the shortest way for prefabs to include each other
        // without end.
        content.Write("prefabs/Loop.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
            { "id": "top" }, { "id": "again", "prefab": "prefabs/Loop" } ] })");
        // PingA and PingB include each other, so the repetition is seen only at the second level,
        // and the fault has to list the whole chain.
        content.Write("prefabs/PingA.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
            { "id": "a", "prefab": "prefabs/PingB" } ] })");
        content.Write("prefabs/PingB.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
            { "id": "b", "prefab": "prefabs/PingA" } ] })");
        // The fault lies inside the prefab. The message must name the prefab's file and add which
        // instance of which file brought it in.
        content.Write("prefabs/Broken.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
            { "id": "root", "components": [ { "type": "SfMarker", "wieght": 2 } ] } ] })");
        content.Write("prefabs/Garbled.prefab.json", "{ \"format\": \"locura-prefab/1\",\n  \"objects\": [ } ");
    }
};

// The whole message is compared, so a change of wording in the loader has to be repeated in the
// table.
TEST_P(SceneFileFaults, FileDoesNotLoadAndTheFaultNamesFileObjectAndField) {
    const FaultCase& c = GetParam();
    EXPECT_EQ(Build(c.text), c.fault);
    // Entries read before the fault are gone as well: a scene loads as a whole or not at all.
    EXPECT_EQ(staging->ObjectCount(), 0u);  // nothing of the file stays
    EXPECT_EQ(world.ActiveScene().ObjectCount(), 0u);
}

// Cases made with Door are faults of a component, those made with SceneText are faults of an
// object's own keys, and those with the whole text written out are faults of the top keys or of
// the JSON. A parent cycle is written as the path from the entry that closes it back to itself:
// with "a" below "b" and "b" below "a", the second entry closes it, giving "b" → "a" → "b". An
// entry without an id is named by its place, as "instance #0". The function at the end turns the
// kind into the name of the test.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileFaults,
    ::testing::Values(
        FaultCase{"UnknownType", Door(R"({ "type": "Puertass" })"),
                  kDoor + R"(field "type": unknown component type "Puertass")"},
        FaultCase{"UnknownField", Door(R"({ "type": "SfProbe", "isNeedKy": true })"),
                  kDoor + R"(field "SfProbe.isNeedKy": unknown field of SfProbe)"},
        FaultCase{"WrongKindBool", Door(R"({ "type": "SfProbe", "isNeedKey": 1 })"),
                  kDoor + R"(field "SfProbe.isNeedKey": expected true or false)"},
        FaultCase{"WrongKindWhole", Door(R"({ "type": "SfProbe", "count": 1.5 })"),
                  kDoor + R"(field "SfProbe.count": expected a whole number)"},
        FaultCase{"WrongKindVector", Door(R"({ "type": "SfProbe", "offset": [1, 2] })"),
                  kDoor + R"(field "SfProbe.offset": expected an array of 3 numbers)"},
        FaultCase{"WrongKindListItem", Door(R"({ "type": "SfProbe", "codes": [1, "2"] })"),
                  kDoor + R"(field "SfProbe.codes": item 1: expected a whole number)"},
        FaultCase{"WrongKindEnabled", Door(R"({ "type": "SfProbe", "enabled": "yes" })"),
                  kDoor + R"(field "SfProbe.enabled": expected true or false)"},
        FaultCase{"UnknownEnumConstant", Door(R"({ "type": "SfProbe", "mood": "Happy" })"),
                  kDoor + R"(field "SfProbe.mood": unknown constant "Happy")"},
        FaultCase{"ReadOnlyField", Door(R"({ "type": "SfProbe", "hits": 3 })"),
                  kDoor + R"(field "SfProbe.hits": is read-only)"},
        FaultCase{"AbstractType", Door(R"({ "type": "SfAbstract" })"),
                  kDoor + R"(field "type": "SfAbstract" cannot be created: it is abstract)"},
        FaultCase{"TransformAsComponent", Door(R"({ "type": "Transform" })"),
                  kDoor + R"(field "type": "Transform" is not added as a component: use the object's own keys)"},
        FaultCase{"ComponentWithoutType", Door(R"({ "count": 1 })"),
                  kDoor + R"(field "components": component 0 needs "type", a registered class name)"},
        FaultCase{"DanglingReference", Door(R"({ "type": "SfProbe", "other": { "ref": "ghost" } })"),
                  kDoor + R"(field "SfProbe.other": dangling reference to "ghost")"},
        FaultCase{"ReferenceToAMissingComponent",
                  Door(R"({ "type": "SfProbe", "peer": { "ref": "door1", "component": "SfMarker" } })"),
                  kDoor + R"(field "SfProbe.peer": object "door1" has no component "SfMarker" that fits this field)"},
        FaultCase{"MissingAsset", Door(R"({ "type": "SfProbe", "sound": { "asset": "audio/none.ogg" } })"),
                  kDoor + R"(field "SfProbe.sound": asset "audio/none.ogg" not found)"},
        FaultCase{"EventListUnknownOperation",
                  Door(R"({ "type": "SfProbe", "onUse": [ { "target": { "ref": "door1" }, "call": "Fly" } ] })"),
                  kDoor + R"(field "SfProbe.onUse": call 0: unknown operation "Fly" of SceneObject)"},
        FaultCase{"EventListArgumentNotTaken",
                  Door(R"({ "type": "SfProbe", "onUse": [ { "target": { "ref": "door1" }, "call": "Activate", "arg": true } ] })"),
                  kDoor + R"(field "SfProbe.onUse": call 0: operation "Activate" takes no argument)"},
        FaultCase{"EventListArgumentMissing",
                  Door(R"({ "type": "SfProbe", "onUse": [ { "target": { "ref": "door1" }, "call": "SetActive" } ] })"),
                  kDoor + R"(field "SfProbe.onUse": call 0: operation "SetActive" needs an argument)"},
        FaultCase{"EventListArgumentOfWrongKind",
                  Door(R"({ "type": "SfProbe", "onUse": [
                      { "target": { "ref": "door1" }, "call": "Deactivate" },
                      { "target": { "ref": "door1", "component": "SfProbe" }, "call": "Say", "arg": 3 } ] })"),
                  kDoor + R"(field "SfProbe.onUse": call 1: argument of "Say": expected a text)"},
        FaultCase{"EventListTargetWithoutThatComponent",
                  Door(R"({ "type": "SfProbe", "onUse": [ { "target": { "ref": "door1", "component": "SfMarker" }, "call": "Say", "arg": "x" } ] })"),
                  kDoor + R"(field "SfProbe.onUse": call 0: object "door1" has no component "SfMarker")"},
        FaultCase{"DuplicateId", SceneText(R"({ "id": "door1" }, { "id": "door1", "tag": "Second" })"),
                  kDoor + R"(field "id": duplicate id "door1")"},
        FaultCase{"IdWithSlash", SceneText(R"({ "id": "a/b" })"),
                  kFile + R"(object "a/b": field "id": "/" cannot be part of an id: it separates prefab instances)"},
        FaultCase{"UnknownObjectKey", SceneText(R"({ "id": "door1", "colour": [1, 0, 0] })"),
                  kDoor + R"(field "colour": unknown object key)"},
        FaultCase{"LayerAbove31", SceneText(R"({ "id": "door1", "layer": 32 })"),
                  kDoor + R"(field "layer": expected a whole number from 0 to 31)"},
        FaultCase{"LayerBelow0", SceneText(R"({ "id": "door1", "layer": -1 })"),
                  kDoor + R"(field "layer": expected a whole number from 0 to 31)"},
        FaultCase{"LayerAsText", SceneText(R"({ "id": "door1", "layer": "3" })"),
                  kDoor + R"(field "layer": expected a whole number from 0 to 31)"},
        FaultCase{"ActiveNotBool", SceneText(R"({ "id": "door1", "active": 0 })"),
                  kDoor + R"(field "active": expected true or false)"},
        FaultCase{"PositionShort", SceneText(R"({ "id": "door1", "position": [0, 1] })"),
                  kDoor + R"(field "position": expected an array of 3 numbers)"},
        FaultCase{"MissingParent", SceneText(R"({ "id": "door1", "parent": "nowhere" })"),
                  kDoor + R"(field "parent": no object "nowhere" in this file)"},
        FaultCase{"ParentCycle", SceneText(R"({ "id": "a", "parent": "b" }, { "id": "b", "parent": "a" })"),
                  kFile + R"(object "b": field "parent": parent cycle: "b" → "a" → "b")"},
        FaultCase{"OwnParent", SceneText(R"({ "id": "a", "parent": "a" })"),
                  kFile + R"(object "a": field "parent": parent cycle: "a" → "a")"},
        // The cycle is blamed on the entry that closes it in the file's order, though "b" could
        // have been set below "a" as soon as it was read.
        FaultCase{"ParentCycleClosedByTheLastEntry",
                  SceneText(R"({ "id": "a", "parent": "c" }, { "id": "b", "parent": "a" }, { "id": "c", "parent": "b" })"),
                  kFile + R"(object "c": field "parent": parent cycle: "c" → "b" → "a" → "c")"},
        FaultCase{"InstanceBelowItsOwnObject",
                  SceneText(R"({ "id": "l1", "prefab": "prefabs/Lamp", "parent": "l1/bulb" })"),
                  kFile + R"(object "l1": field "parent": parent cycle: "l1" → "l1/bulb" → "l1")"},
        FaultCase{"ObjectNotAnObject", SceneText(R"({ "id": "a" }, 3)"), kFile + "object #1: expected a JSON object"},
        FaultCase{"BadFormat", R"({ "format": "locura-scene/2", "objects": [] })",
                  kFile + R"(field "format": expected "locura-scene/1", found "locura-scene/2")"},
        FaultCase{"PrefabFormatInAScene", R"({ "format": "locura-prefab/1", "objects": [] })",
                  kFile + R"(field "format": expected "locura-scene/1", found "locura-prefab/1")"},
        FaultCase{"UnknownTopKey", R"({ "format": "locura-scene/1", "objets": [] })",
                  kFile + R"(field "objets": unknown key)"},
        FaultCase{"NameOtherThanTheFile", R"({ "format": "locura-scene/1", "name": "Other", "objects": [] })",
                  kFile + R"(field "name": "Other" does not match the file name "T")"},
        FaultCase{"InvalidJson", "{ \"format\": \"locura-scene/1\",\n  \"objects\": [ } ",
                  kFile + "invalid JSON at line 2, column 16: unexpected '}'; expected a value"},
        FaultCase{"MissingPrefab", SceneText(R"({ "id": "door1", "prefab": "prefabs/Nope" })"),
                  kDoor + R"(field "prefab": no prefab file "prefabs/Nope.prefab.json")"},
        FaultCase{"PrefabIncludesItself", SceneText(R"({ "id": "l", "prefab": "prefabs/Loop" })"),
                  R"(prefabs/Loop.prefab.json: object "again": field "prefab": prefab "prefabs/Loop" includes )"
                  R"(itself (prefabs/Loop → prefabs/Loop) (in instance "l" of scenes/T.scene.json))"},
        FaultCase{"PrefabsIncludeEachOther", SceneText(R"({ "prefab": "prefabs/PingA" })"),
                  R"(prefabs/PingB.prefab.json: object "b": field "prefab": prefab "prefabs/PingA" includes itself )"
                  R"((prefabs/PingA → prefabs/PingB → prefabs/PingA) (in instance "a" of prefabs/PingA.prefab.json, )"
                  R"(instance #0 of scenes/T.scene.json))"},
        FaultCase{"FaultInsideAPrefab", SceneText(R"({ "id": "b", "prefab": "prefabs/Broken" })"),
                  R"(prefabs/Broken.prefab.json: object "root": field "SfMarker.wieght": unknown field of SfMarker )"
                  R"((in instance "b" of scenes/T.scene.json))"},
        FaultCase{"InvalidJsonInAPrefab", SceneText(R"({ "id": "g", "prefab": "prefabs/Garbled" })"),
                  "prefabs/Garbled.prefab.json: invalid JSON at line 2, column 16: unexpected '}'; expected a value "
                  R"((in instance "g" of scenes/T.scene.json))"},
        FaultCase{"PrefabOverrideOfUnknownField",
                  SceneText(R"({ "id": "l", "prefab": "prefabs/Lamp", "components": [ { "type": "SfProbe", "cuont": 2 } ] })"),
                  kFile + R"(object "l": field "SfProbe.cuont": unknown field of SfProbe)"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.kind); });

// ---------------------------------------------------------------- checking

// A number its field cannot hold is refused by name, never converted (that would be undefined).
TEST_F(SceneFileTest, NumbersOutsideWhatTheirFieldHoldsAreRefused) {
    // These are the limits of a 32-bit int, which is what "count" and the items of "codes" are
    // stored in.
    const std::string intRange = "expected a whole number from -2147483648 to 2147483647";
    const std::string coordinates = "expected finite numbers from -1e9 to 1e9";
    // Rows stand in pairs around each limit: 2147483647 is accepted and 2147483648 is not, and
    // 3.4e38 still fits a float while 1e39 does not. Numbers written with an exponent count as
    // whole if their value is: 1e9 is accepted, while 3e9 is refused for its size. 4294967296 is
    // 2^32 and would become 0, the constant Calm, if it were cut to 32 bits before the lookup.
    const struct {
        const char* field;
        const char* value;
        std::string why;  // empty: accepted
    } cases[] = {
        {"count", "2147483647", ""},
        {"count", "-2147483648", ""},
        {"count", "2147483648", intRange},
        {"count", "-2147483649", intRange},
        {"count", "1e300", intRange},
        {"count", "-1e300", intRange},
        {"count", "18446744073709551615", intRange},
        {"count", "3e9", intRange},
        {"count", "1e9", ""},
        {"codes", "[1, 1e20]", "item 1: " + intRange},
        {"speed", "3.4e38", ""},
        {"speed", "1e39", "expected a finite number"},
        {"speed", "-1e300", "expected a finite number"},
        {"offset", "[0, 1e9, -1e9]", ""},
        {"offset", "[0, 1e10, 0]", coordinates},
        {"offset", "[1e300, 0, 0]", coordinates},
        {"mood", "7", "no constant has the number 7"},
        {"mood", "4294967296", "no constant has the number 4294967296"},
    };
    for (const auto& c : cases) {
        std::string error = Build(SceneText(std::string(R"({ "id": "door1", "components": [ { "type": "SfProbe", ")") +
                                            c.field + "\": " + c.value + " } ] }"));
        // An empty reason means the number is accepted, and then the build must give no fault at
        // all.
        std::string expected = c.why.empty() ? "" : kDoor + "field \"SfProbe." + c.field + "\": " + c.why;
        EXPECT_EQ(error, expected) << c.field << " = " << c.value;
    }
    // An object's own position, scale and rotation have the same limits as a vector field. One
    // coordinate out of range is enough, whichever of the three it is.
    const std::pair<const char*, const char*> transforms[] = {
        {"position", "[1e300, 0, 0]"}, {"scale", "[1, 1e10, 1]"}, {"rotation", "[0, 0, -1e300]"}};
    for (const auto& [key, value] : transforms)
        EXPECT_EQ(Build(SceneText(std::string(R"({ "id": "door1", ")") + key + "\": " + value + " }")),
                  kDoor + "field \"" + key + "\": " + coordinates)
            << key;
}

// Asset paths from data stay inside the content folder and never throw, however long.
TEST_F(SceneFileTest, AssetPathsStayInsideTheContentFolder) {
    // 300 bytes is above the limit of 255 for one name, while the path as a whole is not unusually
    // long.
    const std::string longName(300, 'x');
    // "audio/../../outside.wav" starts inside the folder, but its second ".." climbs above it, so
    // looking at the beginning of a path would not be enough.
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {"/etc/passwd", "must be relative and stay inside the content folder"},
        {"../../../etc/passwd", "must be relative and stay inside the content folder"},
        {"audio/../../outside.wav", "must be relative and stay inside the content folder"},
        {"audio\\\\x.wav", "must use \"/\" between folders"},
        {"audio/" + longName + ".wav", "has a name longer than 255 bytes"},
        {"", "is empty"},
    };
    for (const auto& c : cases) {
        std::string error = Build(Door(R"({ "type": "SfProbe", "sound": { "asset": ")" + c.path + R"(" } })"));
        // Four backslashes in the C++ literal are two in the JSON and one in the text that is
        // read, so the fault shows the path with a single one.
        std::string shown = c.path == "audio\\\\x.wav" ? "audio\\x.wav" : c.path;
        EXPECT_EQ(error, kDoor + "field \"SfProbe.sound\": asset path \"" + shown + "\" " + c.why) << c.path;
    }
    std::string error;
    // A prefab path goes through a check of its own: it too must return null with a message,
    // without letting an exception out.
    EXPECT_EQ(SceneFile::Instantiate("prefabs/" + longName, content.Dir(), world, nullptr, error), nullptr);
    EXPECT_NE(error.find("is not a prefab path inside the content folder"), std::string::npos) << error;
}

TEST_F(SceneFileTest, CheckReportsEveryFaultOfAFileInOrder) {
    // The second "a" is a duplicate, and the last entry has its keys in an unusual order, with
    // "id" after some of the faulty ones. Its faults must still name "c".
    content.Write("scenes/Many.scene.json", R"({ "format": "locura-scene/1", "name": "Many", "objects": [
        { "id": "a", "layer": 40, "components": [ { "type": "Nope" }, { "type": "SfProbe", "count": "x" } ] },
        { "id": "b", "parent": "ghost", "components": [ { "type": "SfProbe", "other": { "ref": "a" } } ] },
        { "id": "a" },
        { "scale": 1, "colour": 2, "tag": 3, "name": "c", "id": "c", "active": "no" } ] })");
    std::vector<std::string> faults = SceneFile::Check(content.Path("scenes/Many.scene.json"), content.Dir());
    const std::string file = "scenes/Many.scene.json: ";
    // The order shows three passes over the file. Types, ids and object keys are judged as entries
    // are read, then parents are linked, which finds "ghost", and field values come last. That is
    // why the count of "a" stands at the end although its entry is the first. The reference from
    // "b" to "a" gives no fault, because the faulty first "a" still holds its id.
    EXPECT_EQ(faults, (std::vector<std::string>{
                          file + R"(object "a": field "layer": expected a whole number from 0 to 31)",
                          file + R"(object "a": field "type": unknown component type "Nope")",
                          file + R"(object "a": field "id": duplicate id "a")",
                          // Keys in an order of their own: unknown keys first, then the rest in order.
                          file + R"(object "c": field "colour": unknown object key)",
                          file + R"(object "c": field "scale": expected an array of 3 numbers)",
                          file + R"(object "c": field "tag": expected a text)",
                          file + R"(object "c": field "active": expected true or false)",
                          file + R"(object "b": field "parent": no object "ghost" in this file)",
                          file + R"(object "a": field "SfProbe.count": expected a whole number)",
                      }));
    EXPECT_EQ(world.ActiveScene().ObjectCount(), 0u);
}

// Entries are built as the file is read, yet the top keys rule as if read first, wherever
// they stand: their faults come first, and a wrong top builds nothing.
TEST_F(SceneFileTest, TopKeysAfterTheObjectsStillComeFirst) {
    // One fault that is found while the entries are read, and one that is found when parents are
    // linked.
    const std::string objects = R"("objects": [ { "id": "a", "layer": 40 }, { "id": "b", "parent": "ghost" } ])";
    const std::string file = "scenes/T.scene.json: ";
    const std::vector<std::string> expected = {
        file + R"(field "extra": unknown key)",
        file + R"(field "name": "Other" does not match the file name "T")",
        file + R"(object "a": field "layer": expected a whole number from 0 to 31)",
        file + R"(object "b": field "parent": no object "ghost" in this file)",
    };
    // The two texts differ only in where the top keys stand, so they must give the same list in
    // the same order.
    for (const std::string& text :
         {R"({ "format": "locura-scene/1", "extra": 1, "name": "Other", )" + objects + " }",
          "{ " + objects + R"(, "extra": 1, "format": "locura-scene/1", "name": "Other" })"})
        EXPECT_EQ(SceneFile::CheckText(text, "scenes/T.scene.json", content.Dir()), expected) << text;

    // The format is wrong but stands after the objects, so entries may have been built by the time
    // it is read; the empty scene below shows that they do not stay.
    EXPECT_EQ(Build("{ " + objects + R"(, "format": "locura-scene/9" })"),
              file + R"(field "format": expected "locura-scene/1", found "locura-scene/9")");
    EXPECT_EQ(staging->ObjectCount(), 0u);
    // A second "objects" is refused as invalid JSON, not merged with the first or put in its
    // place. Column 61 is the opening quote of the repeated key.
    EXPECT_EQ(Build(R"({ "objects": [ { "id": "a" } ], "format": "locura-scene/1", "objects": [] })"),
              file + "invalid JSON at line 1, column 61: duplicate key \"objects\"");
    EXPECT_EQ(staging->ObjectCount(), 0u);
}

// Each entry's room is reused for the next (and a file's text is read through a window far
// smaller than it), so what fields and faults need later must have been kept: texts, arrays and
// objects of fields, ids with escapes, the entry named in a late fault.
TEST_F(SceneFileTest, ManyEntriesKeepTheirFieldsIdsAndFaultNames) {
    // Enough entries to make the text longer than two reading windows, which is asserted below.
    const int count = 800;
    std::string objects;
    for (int i = 0; i < count; ++i) {
        const std::string id = "o\\u00e9" + std::to_string(i);  // "oé<i>", written escaped
        // Each object is the child of the one before and refers to the one after; the last, 799,
        // refers back to 0 because of the remainder. So every entry but the first needs an id from
        // an entry already passed, and all but the last need one still to come.
        objects += std::string(i ? "," : "") + R"({ "id": ")" + id + '"' +
                   (i ? R"(, "parent": "o\u00e9)" + std::to_string(i - 1) + '"' : "") +
                   R"(, "components": [ { "type": "SfProbe", "count": )" + std::to_string(i) +
                   R"(, "title": "t)" + std::to_string(i) + '"' +
                   R"(, "offset": [)" + std::to_string(i) + R"(, 0, 1], "codes": [)" + std::to_string(i) +
                   R"(, 7], "other": { "ref": "o\u00e9)" + std::to_string((i + 1) % count) + R"(" } } ] })";
    }
    // Guards the test itself: if the text fitted in the window, building from the file would no
    // longer show that anything survives a refill.
    ASSERT_GT(SceneText(objects).size(), 2 * JsonDocument::kWindowBytes);
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "from the file" : "from the text");
        ASSERT_EQ(fromFile ? BuildFile(SceneText(objects)) : Build(SceneText(objects)), "");
        ASSERT_EQ(staging->ObjectCount(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // The two bytes are the UTF-8 form of the letter that the file writes as an escape, so
            // ids are compared after the escapes have been decoded.
            const std::string id = "o\xC3\xA9" + std::to_string(i);
            auto* probe = On<SfProbe>(id);
            ASSERT_NE(probe, nullptr) << id;
            EXPECT_EQ(probe->count, i);
            // The title waits for its setter until all objects exist, long after the entry that
            // gave it was read.
            EXPECT_EQ(probe->title, "t" + std::to_string(i));
            ExpectNear(probe->offset, {static_cast<float>(i), 0, 1});
            EXPECT_EQ(probe->codes, (std::vector<int>{i, 7}));
            EXPECT_EQ(probe->other.Get(), ById("o\xC3\xA9" + std::to_string((i + 1) % count)));
            if (i) {
                EXPECT_EQ(ById(id)->Parent(), ById("o\xC3\xA9" + std::to_string(i - 1)));
            }
        }

        // A field that fails once every object exists names its entry, read long before; a JSON
        // fault far into the file gives its line and column.
        const std::string late = objects + R"(, { "id": "late\u00e9", "components": [ { "type": "SfProbe", "count": "x" } ] })";
        // The id in the fault must be the decoded one as well, although its text has left the
        // window by the time the count is judged.
        EXPECT_EQ(fromFile ? BuildFile(SceneText(late)) : Build(SceneText(late)),
                  "scenes/T.scene.json: object \"late\xC3\xA9\": field \"SfProbe.count\": expected a whole number");
        const std::string broken = SceneText(objects + ",\n { \"id\": \"x\" \"name\": 1 }");
        EXPECT_EQ(fromFile ? BuildFile(broken) : Build(broken),
                  "scenes/T.scene.json: invalid JSON at line 2, column 14: unexpected '\"'; expected ',' or '}'");
    }
}

TEST_F(SceneFileTest, AFolderOrAMissingFileCannotBeRead) {
    std::string error;
    // The first name is a folder that exists and the second a file that does not; both must end in
    // the same message.
    for (const std::string rel : {"scenes", "scenes/None.scene.json"}) {
        // Nothing in this test has written a scene, so the folder has to be made here.
        fs::create_directories(content.Path("scenes"));
        EXPECT_FALSE(SceneFile::Build(content.Path(rel), content.Dir(), world, *staging, error));
        EXPECT_EQ(error, rel + ": cannot be read");
    }
}

// A prefab's format is accepted for a prefab file, while the table above refuses the same format
// in a scene.
TEST_F(SceneFileTest, CheckReadsPrefabFilesAsPrefabs) {
    content.Write("prefabs/Odd.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
        { "id": "root", "parent": "child" }, { "id": "child", "components": [ { "type": "SfMarker", "weight": true } ] } ] })");
    EXPECT_TRUE(SceneFile::Check(content.Path("prefabs/Lamp.prefab.json"), content.Dir()).empty());
    const std::string file = "prefabs/Odd.prefab.json: ";
    // "child" does exist, so the fault is not a missing parent: the first object is refused any
    // parent at all. Checking goes on after that fault and reaches the field of the second object.
    EXPECT_EQ(SceneFile::Check(content.Path("prefabs/Odd.prefab.json"), content.Dir()),
              (std::vector<std::string>{
                  file + R"(object "root": field "parent": the first object of a prefab is its root and has no parent)",
                  file + R"(object "child": field "SfMarker.weight": expected a whole number)"}));
    // A scene may have no objects, but a prefab needs its first one as the root that an instance
    // stands for.
    EXPECT_EQ(SceneFile::CheckText(R"({ "format": "locura-prefab/1", "objects": [] })", "prefabs/E.prefab.json", ""),
              (std::vector<std::string>{R"(prefabs/E.prefab.json: field "objects": a prefab needs at least one object, its root)"}));
    // A file that cannot be read gives a list with one fault, so an empty list is not returned for
    // a missing file.
    EXPECT_EQ(SceneFile::Check(content.Path("scenes/None.scene.json"), content.Dir()),
              (std::vector<std::string>{"scenes/None.scene.json: cannot be read"}));
}

// The label is what faults begin with. A slash at the end of the content folder makes no
// difference, and a path outside that folder is kept whole.
TEST(SceneFileLabel, IsThePathInsideTheContentFolder) {
    EXPECT_EQ(SceneFile::Label("/c/scenes/A.scene.json", "/c"), "scenes/A.scene.json");
    EXPECT_EQ(SceneFile::Label("/c/scenes/A.scene.json", "/c/"), "scenes/A.scene.json");
    EXPECT_EQ(SceneFile::Label("/other/A.scene.json", "/c"), "/other/A.scene.json");
    EXPECT_EQ(SceneFile::Label("A.scene.json", ""), "A.scene.json");
}

// Uses no fixture, because the fixtures above bring a world with them. A check of a scene must
// neither need a world nor leave one behind.
TEST(SceneFileCheck, WorksWithoutAWorld) {
    // If a world were still there from elsewhere, the check below would prove nothing, so the test
    // stops here in that case.
    ASSERT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_EQ(SceneFile::CheckText(R"({ "format": "locura-scene/1", "objects": [ { "id": "a", "components": [ { "type": "SfMarker", "weight": 2 } ] } ] })",
                                   "scenes/A.scene.json", ""),
              std::vector<std::string>{});
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
}

} // namespace
} // namespace locura::test
