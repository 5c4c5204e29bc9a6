/*
 * Tests run-time type descriptions on a small class family in which one class has two bases, a
 * component and a plain interface. The registrations tell the registry each class's own fields and
 * operations and its direct bases; the tests then look types up by name and read, write and call
 * through a Component pointer. The last test takes the same route from scene text to a fired
 * event. The sample classes report what ran by appending to one shared list, which the fixture
 * empties before each test.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/EventList.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

#include <algorithm>

// A door-like class: a component base with its own field and operation, plus an interface that
// is not a component, and a grandchild below it. Operations registered on either base must be
// found and called on the right sub-object of the most derived class.
namespace locura::test {
namespace {

// Operations are called by name, so this list is how a test learns which body ran, on which object
// and in what order.
std::vector<std::string> calls;

struct TrUsable {
    virtual ~TrUsable() = default;
    virtual void Use() = 0;
    int uses = 0;  // data at a non-zero offset inside the derived object
    void CountUse() { ++uses; }
};

struct TrItem : Component {
    int weight = 1;
    virtual void Trigger() { calls.push_back("item trigger"); }
    void Drop() { calls.push_back("drop " + Object().Name()); }
};

// TrUsable is the second base, so its part starts at a different address from the door's component
// part. A registry that passed the component's address on unchanged would corrupt or misread
// "uses".
struct TrDoor : TrItem, TrUsable {
    bool open = false;
    void Trigger() override { calls.push_back("door trigger"); }
    void Use() override {
        CountUse();
        calls.push_back("use " + Object().Name());
    }
};

struct TrVaultDoor : TrDoor {
    std::string code;
};

// The reference is typed by the interface, so filling it requires the registry to turn a component
// into its TrUsable part.
struct TrHolder : Component {
    Ref<TrUsable> usable;
    EventList onPress;
};

} // namespace
} // namespace locura::test

// Use is pure virtual here, so calling through this member pointer lands in the derived class's
// body.
LOCURA_REGISTER_NAMED(locura::test::TrUsable, "TrUsable") {
    c.Op("Use", &locura::test::TrUsable::Use);
    c.Field("uses", &locura::test::TrUsable::uses);
}
LOCURA_REGISTER_NAMED(locura::test::TrItem, "TrItem") {
    c.Field("weight", &locura::test::TrItem::weight);
    c.Op("Trigger", &locura::test::TrItem::Trigger);
    c.Op("Drop", &locura::test::TrItem::Drop);
}
LOCURA_REGISTER_NAMED(locura::test::TrDoor, "TrDoor") {
    // The order of these two calls shows in Lineage, which lists TrItem before TrUsable. Inherited
    // members are not registered again; they are found through the bases.
    c.Base<locura::test::TrItem>().Base<locura::test::TrUsable>();
    c.Field("open", &locura::test::TrDoor::open);
}
LOCURA_REGISTER_NAMED(locura::test::TrVaultDoor, "TrVaultDoor") {
    c.Base<locura::test::TrDoor>();
    c.Field("code", &locura::test::TrVaultDoor::code);
}
LOCURA_REGISTER_NAMED(locura::test::TrHolder, "TrHolder") {
    c.Field("usable", &locura::test::TrHolder::usable);
    c.Field("onPress", &locura::test::TrHolder::onPress);
}

namespace locura::test {
namespace {

class TypeRegistryBases : public TestWorld {
protected:
    void SetUp() override { calls.clear(); }

    const TypeInfo& Type(const char* name) {
        const TypeInfo* t = TypeRegistry::Find(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
};

TEST_F(TypeRegistryBases, OperationsOfEveryBaseAreFoundAndCalledOnTheDerivedObject) {
    SceneObject* object = Make("vault");
    auto* door = object->AddComponent<TrVaultDoor>();
    const TypeInfo& type = Type("TrVaultDoor");
    ReadContext ctx;
    std::string err;
    struct Case {
        const char* op;
        const char* heard;
    };
    // Trigger is virtual: the call through the base's entry still reaches the override.
    for (const Case& c : {Case{"Use", "use vault"}, Case{"Drop", "drop vault"}, Case{"Trigger", "door trigger"}}) {
        calls.clear();
        // The object goes in as a bare Component pointer together with its most derived type, and
        // the registry has to work out the address of the base that owns the operation.
        ASSERT_TRUE(TypeRegistry::Call(static_cast<Component*>(door), type, c.op, nullptr, ctx, err)) << c.op << ": " << err;
        ASSERT_EQ(calls, std::vector<std::string>{c.heard}) << c.op;
    }
    // Of the three calls only Use touches the counter, so 1 also shows that the others did not
    // write into the interface part.
    EXPECT_EQ(door->uses, 1) << "the interface's operation ran on the interface part of the object";
    // "open" is registered as a field, not an operation. An unknown name returns false and puts
    // the name into the error text.
    EXPECT_FALSE(TypeRegistry::Call(static_cast<Component*>(door), type, "Open", nullptr, ctx, err));
    EXPECT_NE(err.find("unknown operation \"Open\""), std::string::npos) << err;
}

TEST_F(TypeRegistryBases, FieldsOfEveryBaseAreReadAndWrittenBasesFirst) {
    SceneObject* object = Make("vault");
    auto* door = object->AddComponent<TrVaultDoor>();
    const TypeInfo& type = Type("TrVaultDoor");
    ReadContext ctx;
    std::string err;
    // The three fields live in three different classes of the family: the component base, the
    // interface and the most derived class.
    ASSERT_TRUE(TypeRegistry::SetField(static_cast<Component*>(door), type, "weight", Json(7), ctx, err)) << err;
    ASSERT_TRUE(TypeRegistry::SetField(static_cast<Component*>(door), type, "uses", Json(3), ctx, err)) << err;
    ASSERT_TRUE(TypeRegistry::SetField(static_cast<Component*>(door), type, "code", Json("1987"), ctx, err)) << err;
    EXPECT_EQ(door->weight, 7);
    EXPECT_EQ(door->uses, 3);
    EXPECT_EQ(door->code, "1987");
    Json out;
    ASSERT_TRUE(TypeRegistry::GetField(static_cast<Component*>(door), type, "uses", out, err)) << err;
    EXPECT_EQ(out, Json(3));

    std::vector<std::string> names;
    for (const FieldInfo* f : type.AllFields()) names.push_back(f->name);
    // Gives a name's position, or the list's size if it is absent.
    const auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    ASSERT_EQ(names.size(), 4u);
    // A base's fields must come before those of the classes built on it. The order between the two
    // sibling bases is not checked.
    EXPECT_LT(at("weight"), at("open"));
    EXPECT_LT(at("uses"), at("open"));
    EXPECT_LT(at("open"), at("code"));
}

TEST_F(TypeRegistryBases, LineageListsEachBaseOnceAndDerivesFromEveryOne) {
    const TypeInfo& vault = Type("TrVaultDoor");
    std::vector<std::string> names;
    for (const TypeInfo* t : vault.Lineage()) names.push_back(t->name);
    // Lineage runs the other way from the field list: the type itself first, then its bases.
    EXPECT_EQ(names, (std::vector<std::string>{"TrVaultDoor", "TrDoor", "TrItem", "TrUsable"}));
    EXPECT_TRUE(vault.DerivesFrom(Type("TrUsable")));
    EXPECT_TRUE(vault.DerivesFrom(Type("TrItem")));
    EXPECT_FALSE(Type("TrItem").DerivesFrom(Type("TrUsable")));
}

TEST_F(TypeRegistryBases, SceneDataReachesADoorThroughItsInterface) {
    // The button names the same door twice, once as its interface and once as its own class, so
    // both kinds of reference are resolved.
    const std::string text = R"({ "format": "locura-scene/1", "objects": [
        { "id": "door", "components": [ { "type": "TrDoor", "weight": 4, "uses": 2 } ] },
        { "id": "button", "components": [ { "type": "TrHolder",
            "usable": { "ref": "door", "component": "TrUsable" },
            "onPress": [ { "target": { "ref": "door", "component": "TrUsable" }, "call": "Use" },
                         { "target": { "ref": "door", "component": "TrDoor" }, "call": "Drop" } ] } ] } ] })";
    // The scene is built aside and joins the world in CommitScene, which takes over ownership;
    // FindByName is used after that.
    auto staging = world.NewStagingScene("Bases");
    std::string error;
    ASSERT_TRUE(SceneFile::BuildFromText(text, "scenes/Bases.scene.json", "", world, *staging, error)) << error;
    world.CommitScene(std::move(staging), LoadMode::Single);
    auto* holder = world.FindByName("button")->GetComponent<TrHolder>();
    auto* door = world.FindByName("door")->GetComponent<TrDoor>();
    ASSERT_TRUE(holder && door);
    EXPECT_EQ(door->weight, 4);
    EXPECT_EQ(door->uses, 2);
    // The cast shifts the pointer to the interface part, so this compares the exact address the
    // reference must hold.
    EXPECT_EQ(holder->usable.Get(), static_cast<TrUsable*>(door));
    holder->onPress.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"use door", "drop door"}));
    // The scene text set the counter to 2 and the one Use call adds 1. Drop leaves it alone.
    EXPECT_EQ(door->uses, 3);
}

} // namespace
} // namespace locura::test
