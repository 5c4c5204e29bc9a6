/*
 * Tests how queued touch, key and mouse events become the state that game code polls. Events wait
 * in a queue until a frame is stepped, and the answers then hold for that whole frame. A press and
 * its release are not folded together: if both arrive before one frame, the release shows in the
 * next, so a quick tap is still noticed. Tests therefore queue first, step a frame, and then look.
 */
#include "engine/input/Input.h"

#include "engine/input/InputEvent.h"
#include "tests/support/TestWorld.h"
#include "tests/support/InputEvents.h"

#include <array>
#include <string>
#include <vector>

namespace locura::test {
namespace {

using Kind = InputEvent::Kind;

class InputState : public TestWorld {
protected:
    // Like Key, this only queues; nothing can be polled until Frame runs.
    void Finger(Kind kind, int finger, float x, float y) { Input::QueueEvent(TouchEvent(kind, finger, {x, y})); }
    void Key(Kind kind, const std::string& key) { Input::QueueEvent(KeyEvent(kind, key)); }
    void Frame() { StepFrames(1); }
};

TEST_F(InputState, TouchGoesThroughItsPhasesOverFrames) {
    Finger(Kind::TouchDown, 3, 100, 200);
    EXPECT_EQ(Input::TouchCount(), 0) << "events wait for the next frame";
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // This is a copy, so it has to be fetched again after a frame to see the new state.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, glm::vec2(100, 200));
    EXPECT_EQ(t.deltaPosition, glm::vec2(0));

    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.deltaPosition, glm::vec2(0));

    Finger(Kind::TouchMove, 3, 130, 190);
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, glm::vec2(130, 190));
    // Measured from the position at the previous frame: 130 - 100 = 30 and 190 - 200 = -10. The
    // start position stays where the finger came down.
    EXPECT_EQ(t.deltaPosition, glm::vec2(30, -10));
    EXPECT_EQ(t.startPosition, glm::vec2(100, 200));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0)) << "movement is per frame";

    Finger(Kind::TouchUp, 3, 135, 190);
    Frame();
    // A lifted touch stays listed for one more frame so that Ended can be seen.
    ASSERT_EQ(Input::TouchCount(), 1);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.position, glm::vec2(135, 190));
    // The release carries its own position, so the last bit of movement, 135 - 130 = 5, is not
    // lost.
    EXPECT_EQ(t.deltaPosition, glm::vec2(5, 0));

    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // An index past the end gives a touch with finger -1 instead of failing.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
}

TEST_F(InputState, CancelledTouchIsReportedOnceThenGone) {
    Finger(Kind::TouchDown, 0, 10, 10);
    Frame();
    Finger(Kind::TouchCancel, 0, 12, 10);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Cancelled);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputState, EveryPhaseOfAQuickTapIsSeenForAFrame) {
    // Down, move and up all queued before one frame: nothing may be lost.
    Finger(Kind::TouchDown, 0, 10, 10);
    Finger(Kind::TouchMove, 0, 20, 10);
    Finger(Kind::TouchUp, 0, 20, 10);
    std::vector<TouchPhase> phases;
    // The first pass runs before there is any touch, hence the test for i == 0. The limit of 4
    // ends the loop even if the touch were to stay listed for good.
    for (int i = 0; i < 4 && (i == 0 || Input::TouchCount() > 0); ++i) {
        Frame();
        if (Input::TouchCount() > 0) phases.push_back(Input::GetTouch(0).phase);
    }
    // The first frame reports Began and holds the release back for the second. The move gets no
    // phase of its own.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(InputState, MovesWithinAFrameAddUpAndAReturnIsStationary) {
    Finger(Kind::TouchDown, 0, 50, 50);
    Frame();
    Finger(Kind::TouchMove, 0, 60, 50);
    Finger(Kind::TouchMove, 0, 70, 55);
    Frame();
    // Two moves in one frame give one sum from the last frame's position: 70 - 50 = 20 and 55 - 50
    // = 5.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 5));
    // The finger goes away and comes back before the frame ends. The net movement is zero, so the
    // phase is Stationary, not Moved.
    Finger(Kind::TouchMove, 0, 90, 90);
    Finger(Kind::TouchMove, 0, 70, 55);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));
}

TEST_F(InputState, TouchesKeepTheirOrderAndAFingerCanComeBack) {
    Finger(Kind::TouchDown, 5, 1, 1);
    Finger(Kind::TouchDown, 2, 2, 2);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);

    // The old touch still needs its frame as Ended, so the new press with the same finger number
    // has to wait. It then joins at the end of the list, behind finger 2.
    Finger(Kind::TouchUp, 5, 1, 1);
    Finger(Kind::TouchDown, 5, 40, 40);  // the same finger again: a new touch, next frame
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(40, 40));
}

// Many fingers at once (a crowd of events in one frame): each event finds its own finger,
// also after lifted fingers leave the list.
TEST_F(InputState, ManyFingersInOneFrameEachKeepTheirOwnTouch) {
    constexpr int kFingers = 2000;
    // Finger numbers are multiples of 7, so they differ from list positions and a mix-up between
    // the two shows.
    for (int f = 0; f < kFingers; ++f) Finger(Kind::TouchDown, f * 7, static_cast<float>(f), 0);
    Frame();
    ASSERT_EQ(Input::TouchCount(), kFingers);
    for (int f = 0; f < kFingers; f += 2) Finger(Kind::TouchUp, f * 7, static_cast<float>(f), 0);
    Frame();
    // The first frame reports the lifted fingers as Ended and the second drops them.
    Frame();  // the lifted ones are gone
    ASSERT_EQ(Input::TouchCount(), kFingers / 2);
    for (int f = 1; f < kFingers; f += 2) Finger(Kind::TouchMove, f * 7, static_cast<float>(f), 5);
    Frame();
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        // The odd fingers remain in their old order, so position i holds f = 2i + 1. For i = 3
        // that is f = 7, finger number 49.
        const int f = 2 * i + 1;
        ASSERT_EQ(t.fingerId, f * 7) << i;
        EXPECT_EQ(t.position, glm::vec2(static_cast<float>(f), 5)) << f;
        EXPECT_EQ(t.phase, TouchPhase::Moved) << f;
    }
}

// Moves and lifts for a finger that is not down create no touch. Positions outside the screen are
// passed on unclamped.
TEST_F(InputState, StrayTouchEventsAreIgnoredAndOffScreenPositionsKept) {
    Finger(Kind::TouchMove, 7, 5, 5);  // no such finger
    Finger(Kind::TouchUp, 8, 5, 5);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);

    Finger(Kind::TouchDown, 1, -40, 5000);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(-40, 5000));
}

struct KeyFrameCase {
    const char* name;
    std::vector<std::vector<InputEvent>> framesOfEvents;
    // Per frame: GetKeyDown, GetKey, GetKeyUp for "E".
    std::vector<std::array<bool, 3>> expected;
};

// Down and up are true for a single frame, while held stays true from the press until the release
// is applied. With both events in one frame, the first frame reads as pressed and held, and the
// release follows in the second.
TEST_F(InputState, KeysGoDownAreHeldAndGoUp) {
    const InputEvent down = KeyEvent(Kind::KeyDown, "E");
    const InputEvent up = KeyEvent(Kind::KeyUp, "E");
    const std::vector<KeyFrameCase> cases = {
        {"press, hold, release", {{down}, {}, {up}, {}},
         {{{true, true, false}}, {{false, true, false}}, {{false, false, true}}, {{false, false, false}}}},
        {"down and up in one frame", {{down, up}, {}, {}},
         {{{true, true, false}}, {{false, false, true}}, {{false, false, false}}}},
        {"repeated down is one press", {{down}, {down}, {up}},
         {{{true, true, false}}, {{false, true, false}}, {{false, false, true}}}},
        {"lower-case name is the same key", {{KeyEvent(Kind::KeyDown, "e")}, {KeyEvent(Kind::KeyUp, "e")}},
         {{{true, true, false}}, {{false, false, true}}}},
        {"up without down", {{up}}, {{{false, false, false}}}},
        {"other keys do not count", {{KeyEvent(Kind::KeyDown, "W")}}, {{{false, false, false}}}},
    };
    for (const KeyFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t f = 0; f < c.expected.size(); ++f) {
            // A case may expect more frames than it has events for; the remaining frames then run
            // without input.
            if (f < c.framesOfEvents.size())
                for (const InputEvent& e : c.framesOfEvents[f]) Input::QueueEvent(e);
            Frame();
            EXPECT_EQ(Input::GetKeyDown("E"), c.expected[f][0]) << "frame " << f;
            EXPECT_EQ(Input::GetKey("E"), c.expected[f][1]) << "frame " << f;
            EXPECT_EQ(Input::GetKeyUp("E"), c.expected[f][2]) << "frame " << f;
        }
        // Key state carries over from case to case, so both keys are released here. Releasing a
        // key that is not down has no effect.
        Input::QueueEvent(up);
        Input::QueueEvent(KeyEvent(Kind::KeyUp, "W"));
        // Extra frames let a held-back release be applied and its one-frame "up" pass before the
        // next case starts.
        StepFrames(3);
    }
}

TEST_F(InputState, MouseButtonsAndPosition) {
    Input::QueueEvent(MouseEvent(Kind::MouseMove, 0, {300, 400}));
    Frame();
    EXPECT_EQ(Input::MousePosition(), glm::vec2(300, 400));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // Press and release arrive together, so the release waits a frame and its position waits with
    // it: the pointer reads 310 while the button is down, then 320.
    Input::QueueEvent(MouseEvent(Kind::MouseDown, 1, {310, 400}));
    Input::QueueEvent(MouseEvent(Kind::MouseUp, 1, {320, 400}));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(310, 400));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(320, 400));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(1));
    // A button number that has had no events simply reads as not pressed.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

// Records what a component sees from inside its own frame callback. The starting value -1 differs
// from a real count of 0, so it shows if OnFrame did not run.
struct Reader : Component {
    int touchesSeen = -1;
    bool keySeen = false;
    void OnFrame() override {
        touchesSeen = Input::TouchCount();
        keySeen = Input::GetKeyDown("Space");
    }
};

TEST_F(InputState, ComponentsSeeEventsInTheFrameTheyApply) {
    Reader* reader = Make("reader")->AddComponent<Reader>();
    // An empty frame comes first, so the values checked below come from the frame in which the
    // events apply.
    Frame();
    Finger(Kind::TouchDown, 0, 1, 1);
    Key(Kind::KeyDown, "Space");
    Frame();
    EXPECT_EQ(reader->touchesSeen, 1);
    EXPECT_TRUE(reader->keySeen);
}

} // namespace
} // namespace locura::test
