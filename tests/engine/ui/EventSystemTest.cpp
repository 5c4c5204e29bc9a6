/*
 * Checks how touches and the mouse become pointer events on interface elements. The tests queue
 * input and step frames; the event system finds the topmost graphic under the pointer and calls
 * the nearest handler at or above it. Recorder components note each call as "kind:object" in the
 * fixture's events vector, through the journal pointer, so order and receiver are compared
 * together. Other tests ask Raycast directly and look only at stacking, visibility and layout.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace locura::test {
namespace {

// Set for the length of one test and null otherwise. The unnamed namespace keeps it apart from
// variables of the same name in other test files.
std::vector<std::string>* journal = nullptr;

struct PointerRecorder : Component, IPointerDownHandler, IPointerUpHandler, IDragHandler, IPointerClickHandler {
    // Full copies, so a test can look at positions and deltas after the drag is over. The
    // hitObject inside them is still a plain reference to an object that must be alive when it is
    // read.
    std::vector<PointerEventData> drags;
    void Note(const std::string& what) {
        if (journal) journal->push_back(what + ":" + Object().Name());
    }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnDrag(const PointerEventData& data) override {
        Note("drag");
        drags.push_back(data);
    }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
};

// Takes the press and nothing else, so the other events have to find a handler further up.
struct DownOnly : Component, IPointerDownHandler {
    void OnPointerDown(const PointerEventData&) override {
        if (journal) journal->push_back("down-only:" + Object().Name());
    }
};

class PointerEvents : public UiFixture {
protected:
    std::vector<std::string> events;
    void SetUp() override {
        UiFixture::SetUp();
        journal = &events;
    }
    void TearDown() override {
        journal = nullptr;
        UiFixture::TearDown();
    }
    /// An image that records its pointer events.
    Image* Element(const std::string& name, glm::vec2 min, glm::vec2 size, SceneObject* parent = nullptr) {
        Image* image = MakeImage(name, min, size, parent);
        image->Object().AddComponent<PointerRecorder>();
        return image;
    }
    // Answers "none" for a miss, so a test can compare names without handling null.
    std::string Hit(glm::vec2 at) const {
        Graphic* g = EventSystem::Current()->Raycast(at);
        return g ? g->Object().Name() : "none";
    }
};

TEST_F(PointerEvents, TopmostElementWins) {
    Image* back = Element("back", {0, 0}, {400, 400});
    Element("front", {100, 100}, {100, 100});
    Image* child = Element("child", {0, 0}, {50, 50}, &back->Object());
    EXPECT_EQ(Hit({120, 120}), "front") << "a later sibling draws on top";
    EXPECT_EQ(Hit({10, 10}), "child") << "a child draws over its parent";
    EXPECT_EQ(Hit({300, 300}), "back");
    EXPECT_EQ(Hit({500, 500}), "none");

    child->raycastTarget = false;
    EXPECT_EQ(Hit({10, 10}), "back") << "not a raycast target: pointers pass through";
    child->raycastTarget = true;
    child->SetEnabled(false);
    EXPECT_EQ(Hit({10, 10}), "back") << "a disabled graphic is not hit";
    child->SetEnabled(true);
    child->Object().SetActive(false);
    EXPECT_EQ(Hit({10, 10}), "back") << "an inactive element is not hit";
    back->Object().SetActive(false);
    EXPECT_EQ(Hit({300, 300}), "none") << "nor anything below an inactive parent";
}

// The three images share a corner and measure 100, 200 and 300, so (50, 50) lies on all of them,
// (150, 150) on two and (250, 250) only on "under".
TEST_F(PointerEvents, CanvasesStackBySortingOrderAndOnlyActiveOnesCount) {
    Element("low", {0, 0}, {200, 200});
    Canvas* popup = MakeCanvas("Popup", 5);
    Element("high", {0, 0}, {100, 100}, &popup->Object());
    Canvas* hud = MakeCanvas("Hud", -1);  // made last, but sorted below
    Element("under", {0, 0}, {300, 300}, &hud->Object());

    EXPECT_EQ(Hit({50, 50}), "high");
    EXPECT_EQ(Hit({150, 150}), "low");
    EXPECT_EQ(Hit({250, 250}), "under");
    popup->Object().SetActive(false);
    EXPECT_EQ(Hit({50, 50}), "low");
    // Disabling the canvas component hides its elements just as deactivating the popup's object
    // did, which leaves "under" as the only hit.
    canvas->SetEnabled(false);
    EXPECT_EQ(Hit({50, 50}), "under");
    popup->Object().SetActive(true);
    EXPECT_EQ(Hit({50, 50}), "high");
}

TEST_F(PointerEvents, ClickOnlyWhenDownAndUpOnTheSameElement) {
    struct Case {
        const char* name;
        glm::vec2 down;
        glm::vec2 up;
        bool cancel;
        std::vector<std::string> expected;
    };
    // A click needs press and release to lead to the same handler, not to the same graphic. In the
    // last case the press lands on the label and the release on the image itself, yet both lead to
    // "a". A press on nothing stays without a receiver, so lifting over "a" later yields no events
    // at all.
    const std::vector<Case> cases = {
        {"tap on a", {50, 50}, {50, 50}, false, {"down:a", "up:a", "click:a"}},
        {"slide within a", {50, 50}, {90, 10}, false, {"down:a", "drag:a", "up:a", "click:a"}},
        {"down on a, up on b", {50, 50}, {250, 50}, false, {"down:a", "drag:a", "up:a"}},
        {"down on a, up on nothing", {50, 50}, {900, 900}, false, {"down:a", "drag:a", "up:a"}},
        {"down on nothing, up on a", {900, 900}, {50, 50}, false, {}},
        {"cancelled on a", {50, 50}, {50, 50}, true, {"down:a", "up:a"}},
        {"a's label bubbles to a", {110, 110}, {50, 50}, false, {"down:a", "drag:a", "up:a", "click:a"}},
    };
    Image* a = Element("a", {0, 0}, {200, 200});
    Element("b", {200, 0}, {200, 200});
    MakeImage("label", {100, 100}, {50, 50}, &a->Object());  // no handler of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Down(0, c.down);
        // Skipped when the points are equal, so the plain tap sends no movement.
        if (c.up != c.down) Move(0, c.up);
        if (c.cancel) Cancel(0, c.up);
        else Up(0, c.up);
        // One frame more, so that an event arriving late would show up in the comparison.
        StepFrames(1);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(PointerEvents, DragGoesToThePressedElementWhereverThePointerMoves) {
    Image* stick = Element("stick", {0, 0}, {100, 100});
    Element("other", {300, 0}, {100, 100});
    auto& drags = stick->Object().GetComponent<PointerRecorder>()->drags;
    // Finger 4 rather than 0, to show that the id is passed through unchanged.
    Down(4, {50, 50});
    StepFrames(2);  // stationary: no drag
    EXPECT_TRUE(drags.empty());
    Move(4, {80, 40});
    Move(4, {350, 40});  // over another element
    Up(4, {360, 45});
    ASSERT_EQ(drags.size(), 3u);
    EXPECT_EQ(drags[0].pointerId, 4);
    // Each delta runs from the previous position: (80, 40) minus (50, 50) is (30, -10).
    // pressPosition stays where the finger came down.
    EXPECT_EQ(drags[0].delta, glm::vec2(30, -10));
    EXPECT_EQ(drags[0].pressPosition, glm::vec2(50, 50));
    EXPECT_EQ(drags[1].position, glm::vec2(350, 40));
    ASSERT_NE(drags[1].hitObject, nullptr);
    // hitObject tells what lies under the pointer now, while the event itself still goes to the
    // pressed "stick".
    EXPECT_EQ(drags[1].hitObject->Name(), "other");
    // The finger lifts at (360, 45) but last moved to (350, 40), so the difference is sent as one
    // more drag before the up.
    EXPECT_EQ(drags[2].delta, glm::vec2(10, 5)) << "the last stretch arrives with the lift";
    EXPECT_EQ(events, (std::vector<std::string>{"down:stick", "drag:stick", "drag:stick", "drag:stick", "up:stick"}));
}

TEST_F(PointerEvents, EachEventKindFindsItsOwnNearestHandler) {
    // The parent hears everything; the child only takes the down, so up, drag and click
    // still bubble past it to the parent.
    Image* parent = Element("parent", {0, 0}, {200, 200});
    Image* child = MakeImage("child", {0, 0}, {100, 100}, &parent->Object());
    child->Object().AddComponent<DownOnly>();
    Down(0, {10, 10});
    Move(0, {20, 10});
    Up(0, {20, 10});
    // The parent gets the click without having seen the down, because the click has its own search
    // for a handler and that search ends at the parent for both press and release.
    EXPECT_EQ(events, (std::vector<std::string>{"down-only:child", "drag:parent", "up:parent", "click:parent"}));
}

TEST_F(PointerEvents, FingersAreTrackedApart) {
    Element("left", {0, 0}, {100, 100});
    Element("right", {1000, 0}, {100, 100});
    // Queue does not step a frame, so both fingers come down within the same one and must still be
    // told apart.
    Queue(InputEvent::Kind::TouchDown, 0, {10, 10});
    Queue(InputEvent::Kind::TouchDown, 1, {1010, 10});
    StepFrames(1);
    Queue(InputEvent::Kind::TouchUp, 1, {1010, 10});
    StepFrames(1);
    // Finger 0 leaves "left" and lifts over nothing, which gives a drag and an up but no click.
    // The click on "right" in between must not disturb it.
    Up(0, {500, 500});
    EXPECT_EQ(events,
              (std::vector<std::string>{"down:left", "down:right", "up:right", "click:right", "drag:left", "up:left"}));
}

TEST_F(PointerEvents, IsPointerOverElementPerFingerAndForTheMouse) {
    Element("button", {0, 0}, {100, 100});
    // Hides the fixture's events vector inside this test.
    EventSystem* events = EventSystem::Current();
    ASSERT_NE(events, nullptr);
    Queue(InputEvent::Kind::TouchDown, 0, {50, 50});
    Queue(InputEvent::Kind::TouchDown, 1, {500, 500});
    Mouse(InputEvent::Kind::MouseMove, {20, 20});
    StepFrames(1);
    EXPECT_TRUE(events->IsPointerOverElement(0));
    EXPECT_FALSE(events->IsPointerOverElement(1));
    EXPECT_FALSE(events->IsPointerOverElement(2)) << "a finger that is not touching";
    EXPECT_TRUE(events->IsPointerOverElement(EventSystem::kMousePointerId));
    EXPECT_TRUE(events->IsPointerOverElement());

    Move(0, {150, 50});
    EXPECT_FALSE(events->IsPointerOverElement(0)) << "follows the finger";
    Up(1, {500, 500});
    StepFrames(1);
    EXPECT_FALSE(events->IsPointerOverElement(1));
}

TEST_F(PointerEvents, MouseLeftButtonIsPointerMinusOne) {
    Element("a", {0, 0}, {100, 100});
    Mouse(InputEvent::Kind::MouseDown, {10, 10});
    StepFrames(1);
    Mouse(InputEvent::Kind::MouseMove, {30, 10});
    StepFrames(1);
    Mouse(InputEvent::Kind::MouseUp, {30, 10});
    StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down:a", "drag:a", "up:a", "click:a"}));
    // Guards the index on the next line, which would be undefined on an empty vector.
    ASSERT_FALSE(world.FindByName("a")->GetComponent<PointerRecorder>()->drags.empty());
    EXPECT_EQ(world.FindByName("a")->GetComponent<PointerRecorder>()->drags[0].pointerId, EventSystem::kMousePointerId);
}

TEST_F(PointerEvents, HitsAreRightAtTwoScreenSizes) {
    // A look area over the right half and a button in its bottom-right corner.
    RectTransform* look = MakeRect("look", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    look->Object().AddComponent<Image>();
    // Anchored to the bottom-right corner with an offset of (-20, 20), the 160-unit button spans x
    // 1740 to 1900 and y 20 to 180 on a 1920 x 1080 screen. At 3840 x 2160 everything doubles: x
    // 3480 to 3800, y 40 to 360.
    RectTransform* button = MakeRect("button", {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {160, 160}});
    button->Object().AddComponent<Image>();
    struct Case {
        int width, height;
        glm::vec2 point;
        const char* expected;
    };
    // The points sit right at the edges. The left and bottom edges belong to the element: x = 1740
    // hits the button, while 1739 falls through to the look area behind it.
    const std::vector<Case> cases = {
        {1920, 1080, {959, 500}, "none"},  {1920, 1080, {960, 500}, "look"},  {1920, 1080, {1800, 100}, "button"},
        {1920, 1080, {1740, 100}, "button"}, {1920, 1080, {1739, 100}, "look"}, {1920, 1080, {1800, 19}, "look"},
        {3840, 2160, {1800, 100}, "none"}, {3840, 2160, {1920, 100}, "look"}, {3840, 2160, {3600, 200}, "button"},
        {3840, 2160, {3439, 200}, "look"}, {3840, 2160, {3600, 39}, "look"},
        {3840, 2160, {3480, 40}, "button"},
    };
    for (const Case& c : cases) {
        // No frame is stepped after the change, so Raycast has to work with the new size at once.
        Screen::SetSize(c.width, c.height);
        EXPECT_EQ(Hit(c.point), c.expected) << c.width << "x" << c.height << " at " << c.point.x << ", " << c.point.y;
    }
}

TEST_F(PointerEvents, ElementDestroyedWhilePressedGetsNothingMore) {
    Image* a = Element("a", {0, 0}, {100, 100});
    Down(0, {10, 10});
    // The press still refers to this element when it goes away. The later move and lift must
    // neither reach it nor pick another receiver.
    world.DestroyNow(&a->Object());
    Move(0, {20, 10});
    Up(0, {20, 10});
    EXPECT_EQ(events, (std::vector<std::string>{"down:a"}));
}

TEST_F(PointerEvents, NoEventSystemWithoutACanvas) {
    World other;  // becomes current until it goes
    EXPECT_EQ(EventSystem::Current(), nullptr);
    // The canvas is what brings the event system into being; the world and its object alone do
    // not.
    other.CreateObject("ui")->AddComponent<Canvas>();
    EXPECT_NE(EventSystem::Current(), nullptr);
}

} // namespace
} // namespace locura::test
