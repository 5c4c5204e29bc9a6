// Entries over the objects of prefab instances: "<instance id>/<id in the prefab>".
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace locura::test {
namespace {
namespace fs = std::filesystem;

// Sets up two prefabs, one inside the other, so that a value can be given at three levels. Lamp
// gives its bulb a Light of intensity 1 and range 5, Room places a Lamp and raises that intensity
// to 2, and the scenes of the tests go over the result once more.
class InstanceOverride : public TestWorld {
protected:
    fs::path content;

    void SetUp() override {
        std::random_device rd;
        content = fs::temp_directory_path() / ("locura-override-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(content / "prefabs");
        Write("prefabs/Lamp.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
            { "id": "lamp" },
            { "id": "bulb", "position": [0, 2, 0], "components": [ { "type": "Light", "intensity": 1, "range": 5 } ] } ] })");
        // "lamp/bulb" is an entry over an object of the instance placed just before it; it names
        // the Light's intensity alone, so the range stays 5.
        Write("prefabs/Room.prefab.json", R"({ "format": "locura-prefab/1", "objects": [
            { "id": "room" },
            { "id": "lamp", "prefab": "prefabs/Lamp" },
            { "id": "lamp/bulb", "components": [ { "type": "Light", "intensity": 2 } ] } ] })");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(content, ec);
    }
    // Opening a stream makes no folders, so the folder of the path must exist already; SetUp
    // creates "prefabs" for that reason.
    void Write(const std::string& rel, const std::string& text) const {
        std::ofstream(content / rel, std::ios::binary) << text;
    }
    // Wraps a list of entries as a scene and returns its faults, in order, each starting with the
    // label "T.scene.json". An empty list means the text was accepted.
    std::vector<std::string> Check(const std::string& objects) const {
        return SceneFile::CheckText(R"({ "format": "locura-scene/1", "objects": [)" + objects + "] }", "T.scene.json",
                                    content.string());
    }
};

// Repeated entries of one type are matched in turn. The first Light entry meets the prefab's light
// and changes its range from 5 to 9, leaving the intensity 2 from Room; the second finds no light
// left to take and becomes a new one with intensity 7.
TEST_F(InstanceOverride, KeysAndComponentsGoOverTheNamedObjectAtAnyDepth) {
    auto staging = world.NewStagingScene("T");
    std::string error;
    ASSERT_TRUE(SceneFile::BuildFromText(R"({ "format": "locura-scene/1", "objects": [
        { "id": "room", "prefab": "prefabs/Room" },
        { "id": "room/lamp/bulb", "tag": "Hot", "position": [1, 3, 0],
          "components": [ { "type": "Light", "range": 9 }, { "type": "Light", "intensity": 7 } ] } ] })",
                                         "T.scene.json", content.string(), world, *staging, error))
        << error;
    SceneObject* bulb = nullptr;
    for (SceneObject* o : staging->Objects())
        if (o->FileId() == "room/lamp/bulb") bulb = o;
    // The object is found by its full id, one part for each level of instances.
    ASSERT_NE(bulb, nullptr);
    EXPECT_EQ(bulb->Tag(), "Hot");
    EXPECT_EQ(bulb->GetTransform().LocalPosition(), glm::vec3(1, 3, 0));
    std::vector<Light*> lights = bulb->GetComponents<Light>();
    ASSERT_EQ(lights.size(), 2u) << "the first entry takes the prefab's light, the second adds one";
    EXPECT_EQ(lights[0]->intensity, 2) << "the room's own entry over its lamp stays";
    EXPECT_EQ(lights[0]->range, 9);
    EXPECT_EQ(lights[1]->intensity, 7);
    // The three are "room", "room/lamp" and "room/lamp/bulb": a placed prefab's root takes the id
    // of the entry that places it.
    EXPECT_EQ(staging->ObjectCount(), 3u) << "no object is added";
    world.ClearStaging(*staging);
}

// An id with a slash is accepted only where an instance read earlier has already made that object.
// Otherwise it is refused as an ordinary id, with the same message whether the instance comes too
// late or has no such object.
TEST_F(InstanceOverride, AnEntryMustNameAPlacedObjectAndKeepItsPlace) {
    EXPECT_EQ(Check(R"({ "id": "room/lamp/bulb" }, { "id": "room", "prefab": "prefabs/Room" })"),
              std::vector<std::string>{R"(T.scene.json: object "room/lamp/bulb": field "id": "/" cannot be part of an id: it separates prefab instances)"})
        << "the instance comes first";
    EXPECT_EQ(Check(R"({ "id": "room", "prefab": "prefabs/Room" }, { "id": "room/nothing" })"),
              std::vector<std::string>{R"(T.scene.json: object "room/nothing": field "id": "/" cannot be part of an id: it separates prefab instances)"});
    // One entry can give several faults, and they follow a fixed order: "prefab" is reported
    // before "parent" although the entry has them the other way round.
    EXPECT_EQ(Check(R"({ "id": "room", "prefab": "prefabs/Room" }, { "id": "other" },
                       { "id": "room/lamp", "parent": "other", "prefab": "prefabs/Lamp" })"),
              (std::vector<std::string>{
                  R"(T.scene.json: object "room/lamp": field "prefab": an entry over an instance's object cannot change its prefab)",
                  R"(T.scene.json: object "room/lamp": field "parent": an entry over an instance's object cannot change its parent)"}));
}

// Ids are kept in one table per file that grows as instances add theirs: every instance's
// objects stay reachable by their own "<instance>/<id>", from entries and from references.
TEST_F(InstanceOverride, EveryInstanceOfManyKeepsItsOwnIds) {
    // Sixty lamps make 120 ids, "l0" to "l59" and their bulbs, so entries are looked up while the
    // table is still growing.
    constexpr int kLamps = 60;
    std::string objects;
    for (int i = 0; i < kLamps; ++i) {
        const std::string id = "l" + std::to_string(i);
        objects += (i ? ",\n" : "") + std::string(R"({ "id": ")") + id + R"(", "prefab": "prefabs/Lamp" },)";
        objects += R"({ "id": ")" + id + R"(/bulb", "tag": "T)" + std::to_string(i) + R"(" })";
    }
    objects += R"(, { "id": "switch", "parent": "l7", "components": [ { "type": "Light", "intensity": 3 } ] })";
    auto staging = world.NewStagingScene("T");
    std::string error;
    ASSERT_TRUE(SceneFile::BuildFromText(R"({ "format": "locura-scene/1", "objects": [)" + objects + "] }",
                                         "T.scene.json", content.string(), world, *staging, error))
        << error;
    int bulbs = 0;
    for (SceneObject* o : staging->Objects()) {
        const std::string id(o->FileId());
        if (!id.ends_with("/bulb")) continue;
        ++bulbs;
        // For "l12/bulb", 8 characters long, substr(1, 2) is "12" and substr(0, 3) is "l12": the
        // tag and the parent must both carry the number in the bulb's own id.
        EXPECT_EQ(o->Tag(), "T" + id.substr(1, id.size() - 6)) << id;
        EXPECT_EQ(o->Parent()->FileId(), id.substr(0, id.size() - 5)) << id;
    }
    // Without this count the loop above would also pass if no bulb had been found.
    EXPECT_EQ(bulbs, kLamps);
    SceneObject* light = nullptr;
    for (SceneObject* o : staging->Objects())
        if (o->FileId() == "switch") light = o;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Parent()->FileId(), "l7");
    // "l60" is the first number not placed, so its bulb is refused, while the sixty entries over
    // real bulbs add no fault to the list.
    EXPECT_EQ(Check(objects + R"(, { "id": "l60/bulb", "tag": "X" })"),
              (std::vector<std::string>{
                  R"(T.scene.json: object "l60/bulb": field "id": "/" cannot be part of an id: it separates prefab instances)"}));
}

} // namespace
} // namespace locura::test
