// What a scene object keeps of itself: components past the few it holds in place, tags and
// file ids, and the transform that lives and dies with it.
#include "engine/core/Routine.h"
#include "engine/core/ShortText.h"
#include "tests/support/TestWorld.h"

#include <string>
#include <vector>

namespace locura::test {
namespace {

// Null outside a test body. The vector it points to is a member of the derived fixture and dies
// before the base class does, so components destroyed after TearDown must find null here and write
// nothing.
std::vector<std::string>* journal = nullptr;

struct Noted : Component {
    std::string label;
    void Note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void OnFrame() override { Note("frame"); }
    void OnDestroy() override { Note("destroy"); }
};
// Writes nothing to the journal, so it can sit between Noted components, or own routines, without
// changing the expected lines.
struct Quiet : Component {
    int value = 0;
};

class SceneObjectTest : public TestWorld {
protected:
    std::vector<std::string> lines;
    void SetUp() override { journal = &lines; }
    void TearDown() override { journal = nullptr; }

    // Reads the labels in the order GetComponents returns them, which lets one comparison check
    // both which components are left and their order.
    static std::vector<std::string> Labels(const SceneObject& o) {
        std::vector<std::string> out;
        for (Noted* n : o.GetComponents<Noted>()) out.push_back(n->label);
        return out;
    }
};

TEST_F(SceneObjectTest, ComponentsPastTheInPlaceOnesKeepTheirOrderThroughDestroysAndAdds) {
    SceneObject* o = Make("shelf");
    std::vector<Noted*> added;
    for (int i = 0; i < 7; ++i) {
        // Puts another type in the middle of the list: transform, 0, 1, Quiet, 2 to 6, nine in
        // all. Lookups by type have to step over it.
        if (i == 2) o->AddComponent<Quiet>()->value = 42;
        added.push_back(o->AddComponent<Noted>());
        added.back()->label = std::to_string(i);
    }
    ASSERT_EQ(o->Components().size(), 9u);
    EXPECT_EQ(o->Components()[0].get(), &o->GetTransform()) << "the transform comes first";
    EXPECT_EQ(o->GetComponent<Transform>(), &o->GetTransform());
    // With several of one type, GetComponent gives the first in the list. Once "0" is destroyed
    // below, the same call gives "1".
    EXPECT_EQ(o->GetComponent<Noted>(), added[0]);
    ASSERT_NE(o->GetComponent<Quiet>(), nullptr);
    EXPECT_EQ(o->GetComponent<Quiet>()->value, 42);
    EXPECT_EQ(Labels(*o), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));

    StepFrames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"0:frame", "1:frame", "2:frame", "3:frame", "4:frame", "5:frame",
                                               "6:frame"}))
        << "components on the heap tick like the ones in place";

    // One in place, one past them, and the last; then the list grows again.
    Ref<Component> gone(added[3]);
    world.Destroy(added[0]);
    world.Destroy(added[3]);
    world.Destroy(added[6]);
    // The frame below may still write lines, but only the list itself is checked after it; the
    // journal is cleared again before the final destroy.
    lines.clear();
    StepFrames(1);
    EXPECT_FALSE(gone);
    // Nine less three: the transform, Quiet and four Noted.
    EXPECT_EQ(o->Components().size(), 6u);
    EXPECT_EQ(Labels(*o), (std::vector<std::string>{"1", "2", "4", "5"}));
    o->AddComponent<Noted>()->label = "7";
    EXPECT_EQ(Labels(*o), (std::vector<std::string>{"1", "2", "4", "5", "7"}));
    EXPECT_EQ(o->GetComponent<Noted>()->label, "1");

    lines.clear();
    // Runs OnDestroy before it returns, so no frame is needed. The calls follow the list order,
    // and "7", added last, comes last.
    world.DestroyNow(o);
    EXPECT_EQ(lines, (std::vector<std::string>{"1:destroy", "2:destroy", "4:destroy", "5:destroy", "7:destroy"}));
}

// In place the list keeps no count: the slots in use are the ones not empty. Destroying any of
// the few in place leaves the others in order, and the freed slot takes the next one added.
TEST_F(SceneObjectTest, ComponentsInPlaceKeepTheirCountThroughDestroysAndAdds) {
    // Says which of the two components is destroyed, by index, and which label must be left.
    struct Case {
        int destroyed;
        std::vector<std::string> left;
    };
    // Destroying the first makes the later one the first Noted of the list; destroying the second
    // frees the end of it. Both must read the same way afterwards.
    for (const Case& c : {Case{0, {"b"}}, Case{1, {"a"}}}) {
        SceneObject* o = Make("o");
        Noted* two[2] = {o->AddComponent<Noted>(), o->AddComponent<Noted>()};
        two[0]->label = "a";
        two[1]->label = "b";
        ASSERT_EQ(o->Components().size(), 3u);
        world.Destroy(two[c.destroyed]);
        StepFrames(1);
        EXPECT_EQ(o->Components().size(), 2u) << c.destroyed;
        EXPECT_EQ(Labels(*o), c.left) << c.destroyed;
        // Fills the freed slot: the transform, the one left and "c" make three, the same count as
        // before the destroy.
        o->AddComponent<Noted>()->label = "c";
        o->AddComponent<Noted>()->label = "d";  // the fourth: the list moves to the heap
        std::vector<std::string> all = c.left;
        // For the first case this gives b, c, d: what was added later stands behind what was left,
        // also after the move to the heap.
        all.insert(all.end(), {"c", "d"});
        EXPECT_EQ(o->Components().size(), 4u) << c.destroyed;
        EXPECT_EQ(Labels(*o), all) << c.destroyed;
        EXPECT_EQ(o->Components()[0].get(), &o->GetTransform());
        world.DestroyNow(o);
    }
}

// Counts in the constructor and destructor, not in OnCreate and OnDestroy, so it shows that the
// component itself is gone and not merely told to go.
struct Counted : Component {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

// Freeing an object frees every component it holds, in place or past it, whatever their count.
TEST_F(SceneObjectTest, AFreedObjectFreesEveryComponent) {
    // With the transform, 2 components make three and still fit in place, while 3 make four and
    // move the list to the heap. The 0 is an object with its transform alone.
    for (int count : {0, 1, 2, 3, 5}) {
        SceneObject* o = Make("o");
        for (int i = 0; i < count; ++i) o->AddComponent<Counted>();
        // Holds only if the round before brought the counter back to 0.
        EXPECT_EQ(Counted::alive, count);
        o->DestroyAtEndOfFrame();
        StepFrames(1);
        EXPECT_EQ(Counted::alive, 0) << count << " components";
    }
}

TEST_F(SceneObjectTest, TagsAreSetReadAndClearedPerObject) {
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    EXPECT_EQ(a->Tag(), "");
    EXPECT_TRUE(a->CompareTag(""));
    a->SetTag("Enemy");
    // Put together at run time, so the two equal tags come from different strings; the search
    // below must match them by text.
    b->SetTag(std::string("Ene") + "my");
    EXPECT_EQ(world.FindAllWithTag("Enemy"), (std::vector<SceneObject*>{a, b}));
    b->SetTag("Player");
    EXPECT_EQ(a->Tag(), "Enemy") << "objects with one tag text do not share a change to it";
    EXPECT_TRUE(b->CompareTag("Player"));
    EXPECT_FALSE(b->CompareTag("Enemy"));
    EXPECT_EQ(world.FindWithTag("Player"), b);
    // An empty tag is the same as none: it reads back as "" and the object is no longer found
    // under its old tag.
    a->SetTag("");
    EXPECT_EQ(a->Tag(), "");
    EXPECT_TRUE(a->CompareTag(""));
    EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
}

// Layer, tag and the active flags share one word of the object: setting one keeps the others.
TEST_F(SceneObjectTest, LayerTagAndFlagsAreKeptApart) {
    SceneObject* o = Make("o");
    // A layer asked for and the one kept. Values are held to 0 to 31: -3 becomes 0, 32 and 1000
    // become 31, and 17 stays.
    struct Case {
        int layer;
        int kept;
    };
    for (Case c : {Case{-3, 0}, Case{0, 0}, Case{17, 17}, Case{31, 31}, Case{32, 31}, Case{1000, 31}}) {
        // Tag and flag are set before the layer and checked after it; then both are changed and
        // the layer is checked. That covers a spill in either direction.
        o->SetTag("Lamp");
        o->SetActive(false);
        o->SetLayer(c.layer);
        EXPECT_EQ(o->Layer(), c.kept) << c.layer;
        EXPECT_EQ(o->Tag(), "Lamp") << c.layer;
        EXPECT_FALSE(o->ActiveSelf()) << c.layer;
        o->SetActive(true);
        o->SetTag("");
        EXPECT_EQ(o->Layer(), c.kept) << c.layer;
        // Nothing here asked for destruction or for surviving loads, so a bit set in either would
        // have leaked from the layer or the tag.
        EXPECT_TRUE(o->ActiveSelf() && !o->PendingDestroy() && !o->SurvivesLoads()) << c.layer;
    }
}

// References name their target's token by number, in blocks of 512: many targets, freed and
// made again in a mixed order, each read as alive or gone as their own target is.
TEST_F(SceneObjectTest, ReferencesToManyTargetsReadTheirOwnTargetOnly) {
    constexpr int kCount = 1300;  // past two blocks of tokens
    std::vector<SceneObject*> objects;
    std::vector<Ref<SceneObject>> refs;
    for (int i = 0; i < kCount; ++i) {
        objects.push_back(Make("o" + std::to_string(i)));
        refs.emplace_back(objects.back());
    }
    // Destroys 0, 3, 6 up to 1299, which is 434 objects, and leaves 866 alive between them. Their
    // pointers stay in the list but must not be followed any more.
    for (int i = 0; i < kCount; i += 3) world.DestroyNow(objects[i]);
    std::vector<Ref<SceneObject>> copies(refs.begin(), refs.end());
    refs.clear();  // every destroyed target's token goes back now, the live ones stay held
    std::vector<Ref<SceneObject>> later;
    // 650 new objects against 434 destroyed ones: more than the returned tokens could serve, so
    // reused and fresh tokens are both in play.
    for (int i = 0; i < kCount / 2; ++i) later.emplace_back(Make("later" + std::to_string(i)));
    for (int i = 0; i < kCount; ++i) {
        // An old reference must stay empty even if its target's token now serves one of the later
        // objects. For i = 3 null is expected, for i = 4 the object itself.
        EXPECT_EQ(copies[i].Get(), i % 3 ? objects[i] : nullptr) << i;
        if (i % 3) {
            // Reading the name through the reference shows that it leads to its own target and not
            // to a neighbour's.
            EXPECT_EQ(copies[i]->Name(), "o" + std::to_string(i));
        }
    }
    for (int i = 0; i < kCount / 2; ++i) ASSERT_TRUE(later[i]) << i;
    world.DestroyNow(later.front().Get());
    EXPECT_FALSE(later.front());
    EXPECT_TRUE(later.back());
    // Destroying a later object must not empty a reference to an early one.
    EXPECT_EQ(copies[1].Get(), objects[1]);
}

TEST_F(SceneObjectTest, FileIdsOfEveryLengthAreSetReadAndCleared) {
    SceneObject* o = Make("o");
    EXPECT_EQ(o->FileId(), "");
    const std::string longest(15, 'a'), longer(16, 'b'), far(300, 'c');
    // Lengths 2, 15, 16, 300, 14 and 15 on one object, so an id is replaced by longer and by
    // shorter ones. 300 is also more than a single byte could count.
    for (const std::string& id : {std::string("o1"), longest, longer, far, std::string("room/lamp/bulb"), longest}) {
        o->SetFileId(id);
        EXPECT_EQ(o->FileId(), id) << id.size() << " characters";
    }
    o->SetFileId("");
    EXPECT_EQ(o->FileId(), "");
}

TEST_F(SceneObjectTest, ShortTextTakesPartsOfItselfAndCopies) {
    // From a heap text to a shorter heap one, to an inline one, and an inline one to itself.
    ShortText text(std::string(40, 'x') + "tail");
    // The argument points into the very buffer being replaced, so Assign must not free or
    // overwrite it before the characters are copied. 44 characters become the last 24.
    text.Assign(text.View().substr(20));
    EXPECT_EQ(text.View(), std::string(20, 'x') + "tail");
    text.Assign(text.View().substr(text.View().size() - 4));
    EXPECT_EQ(text.View(), "tail");
    // Source and target overlap, shifted by one character, within the same small text.
    text.Assign(text.View().substr(1));
    EXPECT_EQ(text.View(), "ail");
    ShortText copy(std::string(30, 'y'));
    // The copy needs its own characters: "copy" is overwritten next, and "other" must still read
    // 30 times y.
    ShortText other = copy;
    copy = text;
    const ShortText& same = copy;  // self-assignment, without the compiler's warning
    copy = same;
    EXPECT_EQ(copy.View(), "ail");
    EXPECT_EQ(other.View(), std::string(30, 'y'));
    // Puts a short text where a long one was, the opposite size change to the one a growing text
    // makes.
    other = text;
    EXPECT_EQ(other.View(), "ail");
}

TEST_F(SceneObjectTest, AnObjectAndItsTransformGoTogetherAndReferencesToBothEmpty) {
    SceneObject* parent = Make("parent");
    SceneObject* o = Make("o");
    // Builds the chain parent, o, child, so that destroying the middle one shows what happens both
    // above and below it.
    o->SetParent(parent);
    SceneObject* child = Make("child");
    child->SetParent(o);
    auto* noted = o->AddComponent<Noted>();
    noted->label = "n";
    Ref<SceneObject> object(o);
    Ref<Transform> transform(&o->GetTransform());
    Ref<Transform> childTransform(&child->GetTransform());
    Ref<Noted> component(noted);

    // Refused with a warning, since an object cannot be without its transform; the object and the
    // reference stay as they were.
    world.DestroyNow(&o->GetTransform());
    EXPECT_TRUE(transform) << "a transform alone cannot be destroyed";
    EXPECT_EQ(log.Count(LogLevel::Warn, "cannot be destroyed"), 1);

    o->DestroyAtEndOfFrame();
    EXPECT_TRUE(object && transform && component) << "alive until the end of the frame";
    StepFrames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(transform);
    EXPECT_FALSE(component);
    EXPECT_FALSE(childTransform) << "the children go with it";
    // The parent stays alive and must not keep a pointer to the freed child transform.
    EXPECT_TRUE(parent->GetTransform().Children().empty());
    EXPECT_EQ(world.ActiveScene().Objects(), (std::vector<SceneObject*>{parent}));
    EXPECT_FALSE(Ref<Transform>(transform.Get())) << "a reference taken now reads empty at once";
}

TEST_F(SceneObjectTest, AComponentThatTicksAndRunsRoutinesStopsBothWhenDisabledOrDestroyed) {
    SceneObject* o = Make("o");
    auto* noted = o->AddComponent<Noted>();
    noted->label = "n";
    auto* quiet = o->AddComponent<Quiet>();
    EXPECT_EQ(quiet->RunningRoutineCount(), 0);
    int resumed = 0;
    // The lambda has a name so that it outlives the routine: a coroutine reads its captures
    // through the lambda object, and a temporary one would be gone at the first resume. The loop
    // has no end of its own, so only its owner's destruction can stop the count.
    auto frames = [&resumed]() -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++resumed;
        }
    };
    quiet->StartRoutine(frames());
    EXPECT_EQ(quiet->RunningRoutineCount(), 1);
    StepFrames(2);
    EXPECT_EQ(lines, (std::vector<std::string>{"n:frame", "n:frame"}));
    EXPECT_EQ(resumed, 2);
    // Switching off and on repeatedly without a frame in between must not enter the component more
    // than once for ticking; the next frame expects a single "n:frame".
    for (int i = 0; i < 3; ++i) {
        noted->SetEnabled(false);
        noted->SetEnabled(true);
    }
    lines.clear();
    StepFrames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"n:frame"})) << "enabled again, it ticks once a frame";
    quiet->SetEnabled(false);
    quiet->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(quiet->RunningRoutineCount(), 1) << "disabling a component leaves its routines running";
    // Two frames at first, one after the switching of noted and one after that of quiet: four
    // resumes, none lost while quiet was briefly disabled.
    EXPECT_EQ(resumed, 4);
    world.DestroyNow(quiet);
    EXPECT_EQ(quiet->RunningRoutineCount(), 0);
    world.DestroyNow(noted);
    // Destroying noted has just written "n:destroy"; it is cleared so that the empty list below
    // stands for frames without a tick.
    lines.clear();
    StepFrames(2);
    EXPECT_EQ(lines, std::vector<std::string>{});
    // Still 4 after two more frames: the endless routine went with the component that started it.
    EXPECT_EQ(resumed, 4);
}

} // namespace
} // namespace locura::test
