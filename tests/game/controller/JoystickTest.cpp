/*
 * Feeds touches and keys to a joystick on a test canvas and checks its axes, its ring and its
 * knob. Each touch helper steps a frame, so the result of an event can be read straight after it.
 * Deflection is the finger's offset divided by the ring's radius of 150 units, cut off at full
 * length and rounded. The modes differ in where that offset is measured from, whether the ring
 * moves, and whether leaving the touch area ends the drag.
 */
#include "game/controller/Joystick.h"

#include "engine/ui/PointerEvents.h"
#include "tests/game/controller/ControlsFixture.h"

#include <cmath>

namespace locura::test {
namespace {

using Kind = InputEvent::Kind;

class JoystickRig : public ControlsFixture {
protected:
    static constexpr glm::vec2 kHome = kRingHome;

    Joystick* stick = nullptr;
    RectTransform* area = nullptr;
    RectTransform* ring = nullptr;
    RectTransform* knob = nullptr;

    // The joystick comes unstarted from MakeJoystick, and the frame stepped here starts it with
    // its mode and parts already in place. Anything it reads at the start, such as the screen size
    // or the anchors, has to be set before that frame.
    void Build(JoystickMode mode) {
        JoystickParts parts = MakeJoystick(mode);
        stick = parts.stick;
        area = parts.area;
        ring = parts.ring;
        knob = parts.knob;
        StepFrames(1);
    }
    glm::vec2 Axes() const { return {stick->Horizontal(), stick->Vertical()}; }
    bool RingShown() const { return ring->Object().GetComponent<Image>()->Enabled(); }
    bool AreaShown() const { return area->Object().GetComponent<Image>()->Enabled(); }
};

// One row per joystick mode. Positions are screen pixels, which equal canvas units here because
// the scale is 1.
struct ModeCase {
    JoystickMode mode;
    bool ringShown, areaShown;
    glm::vec2 down, drag;       // drag: inside the area, beyond the ring's radius to the right
    glm::vec2 ringAfterDrag;
    float axisAfterLeaving;     // the finger then moves off the area
    glm::vec2 ringAfterLeaving;
    float axisAfterReturning;   // and back onto it, 50 px right of the ring's home
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << EnumName(c.mode); }
};

class JoystickModes : public JoystickRig, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(JoystickModes, DragLeaveReturnAndLift) {
    const ModeCase& c = GetParam();
    Build(c.mode);
    EXPECT_EQ(RingShown(), c.ringShown);
    EXPECT_EQ(AreaShown(), c.areaShown);

    Down(0, c.down);
    Move(0, c.drag);
    EXPECT_EQ(Axes(), glm::vec2(1, 0)) << "full deflection beyond the radius";
    EXPECT_EQ(ring->anchoredPosition, c.ringAfterDrag);
    // Every row drags at least 200 px to the right, so the knob is held at the radius of 150.
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(150, 0));
    EXPECT_TRUE(knob->Object().ActiveSelf());

    // 1500 is beyond the area's right edge at 960.
    Move(0, {1500, c.drag.y});
    EXPECT_EQ(Axes(), glm::vec2(c.axisAfterLeaving, 0));
    EXPECT_EQ(ring->anchoredPosition, c.ringAfterLeaving);

    // Where leaving ended the drag, coming back does not revive it and the axis stays 0. Fixed
    // never lost it and reads 50 / 150, rounded to 0.333.
    Move(0, kHome + glm::vec2(50, 0));
    EXPECT_FLOAT_EQ(stick->Horizontal(), c.axisAfterReturning);

    Up(0, kHome + glm::vec2(50, 0));
    EXPECT_EQ(Axes(), glm::vec2(0));
    EXPECT_EQ(ring->anchoredPosition, kHome);
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(0));

    // A new press makes the drag valid again.
    Down(0, c.down);
    Move(0, c.drag);
    EXPECT_EQ(Axes(), glm::vec2(1, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, JoystickModes,
    ::testing::Values(
        // Fixed never tests the touch area: off it the finger still steers.
        ModeCase{JoystickMode::Fixed, true, false, {250, 250}, {600, 250}, {250, 250}, 1, {250, 250}, 0.333f},
        ModeCase{JoystickMode::FixedFloating, true, true, {400, 300}, {600, 300}, {250, 250}, 0, {250, 250}, 0},
        // Float: the ring jumps to the finger and goes home when the drag ends.
        ModeCase{JoystickMode::Float, false, true, {400, 300}, {600, 300}, {400, 300}, 0, {250, 250}, 0},
        // Dynamic: pulled 200 px against a radius of 150, the ring follows by 50.
        ModeCase{JoystickMode::Dynamic, false, true, {400, 300}, {600, 300}, {450, 300}, 0, {250, 250}, 0}));

TEST_F(JoystickRig, AxesAreRoundedToThreeDecimals) {
    Build(JoystickMode::Fixed);
    Down(0, kHome);
    // 50.1234 / 150 is 0.33416 and -20.5 / 150 is -0.13667, which round to 0.334 and -0.137.
    Move(0, kHome + glm::vec2(50.1234f, -20.5f));
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.334f);
    EXPECT_FLOAT_EQ(stick->Vertical(), -0.137f);
    for (float axis : {stick->Horizontal(), stick->Vertical()})
        EXPECT_NEAR(axis * 1000, std::round(axis * 1000), 1e-3) << axis;
    EXPECT_NEAR(stick->InputLocalPosition.x, 50.1234f, 1e-4) << "the knob offset itself is not rounded";
    EXPECT_NEAR(stick->InputLocalPosition.y, -20.5f, 1e-4);
}

TEST_F(JoystickRig, FixedFloatingMeasuresFromWhereTheFingerWentDown) {
    Build(JoystickMode::FixedFloating);
    Down(0, {600, 200});
    EXPECT_EQ(stick->m_FixedFloatPivot, glm::vec2(600, 200));
    // 75 px above the point of the press is half the radius. Measured from the ring's home the
    // same finger would be far to the right and give a horizontal axis too.
    Move(0, {600, 275});
    EXPECT_EQ(Axes(), glm::vec2(0, 0.5f));
    EXPECT_EQ(ring->anchoredPosition, kHome) << "the ring stays where it is";
}

// Left-handed controls hang the area from the canvas's right edge: the bounds and the drag are
// measured from where the area and the ring really are on screen, not from their offsets.
TEST_F(JoystickRig, AnAreaHungFromTheRightEdgeMeasuresWhereItIs) {
    // Build is not used here because it would step the first frame before the anchors below are
    // changed.
    JoystickParts parts = MakeJoystick(JoystickMode::Float);
    stick = parts.stick, area = parts.area, ring = parts.ring, knob = parts.knob;
    area->anchorMin = area->anchorMax = {1, 0};
    area->pivot = {1, 1};
    ring->anchorMin = ring->anchorMax = {1, 0};
    // The offset is mirrored as well: 250 left of the area's right edge puts the ring's centre at
    // x = 1670.
    ring->anchoredPosition = {-kHome.x, kHome.y};
    StepFrames(1);
    // The area spans y 0 to 540 from the bottom of the screen. The expected bounds are 540 to
    // 1080, the same span counted down from the top edge.
    EXPECT_EQ(stick->m_JoystickTouchAreaMinPosition, glm::vec2(960, 540));
    EXPECT_EQ(stick->m_JoystickTouchAreaMaxPosition, glm::vec2(1920, 1080));
    Down(0, {1500, 300});
    EXPECT_EQ(ring->ScreenRect().Center(), glm::vec2(1500, 300)) << "the ring jumps under the finger";
    Move(0, {1500, 375});
    EXPECT_EQ(Axes(), glm::vec2(0, 0.5f));
    Move(0, {700, 375});
    EXPECT_EQ(Axes(), glm::vec2(0, 0)) << "off the area, on its left";
    Up(0, {700, 375});
    EXPECT_EQ(ring->anchoredPosition, glm::vec2(-kHome.x, kHome.y)) << "home on the right";
}

TEST_F(JoystickRig, PositionsConvertThroughTheCanvasScale) {
    Screen::SetSize(3840, 2160);  // scale 2
    Build(JoystickMode::Fixed);
    EXPECT_EQ(stick->m_ScreenHeight, 2160);
    EXPECT_EQ(stick->m_JoystickTouchAreaMinPosition, glm::vec2(0, 1080));
    EXPECT_EQ(stick->m_JoystickTouchAreaMaxPosition, glm::vec2(1920, 2160));
    // The ring's home is in canvas units, so at this scale its centre lies at pixel 500, 500.
    Down(0, kHome * 2.0f);
    Move(0, kHome * 2.0f + glm::vec2(150, 0));
    EXPECT_EQ(Axes(), glm::vec2(0.5f, 0)) << "150 px is 75 units of a 150-unit radius";
}

TEST_F(JoystickRig, SetModeStoresValidModesAndAppliesThemOnChangeSettings) {
    Build(JoystickMode::Fixed);
    // Numbers that match no mode are ignored and leave the stored mode as it was.
    stick->SetMode(7);
    stick->SetMode(-1);
    EXPECT_EQ(stick->m_JoystickMode, JoystickMode::Fixed);
    stick->SetMode(2);
    EXPECT_EQ(stick->m_JoystickMode, JoystickMode::Float);
    // The ring's image tells the two modes apart: Fixed shows it and Float hides it.
    EXPECT_TRUE(RingShown()) << "not applied before OnChangeSettings";
    stick->OnChangeSettings();
    EXPECT_FALSE(RingShown());
    EXPECT_TRUE(AreaShown());
}

TEST_F(JoystickRig, KeysDriveTheAxesWhileNoFingerDoes) {
    Build(JoystickMode::Fixed);
    Press("W");
    EXPECT_EQ(Axes(), glm::vec2(0, 1));
    Press("D");
    // Two keys give a diagonal of length 1, not 1.414. The axes are rounded to 0.707, while the
    // knob is placed from the unrounded direction times the radius.
    EXPECT_EQ(Axes(), glm::vec2(0.707f, 0.707f));
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(0.70710677f, 0.70710677f) * 150.0f);

    Down(0, kHome);
    // W and D are still down here, so the result also shows that the keys are not added to the
    // finger's offset.
    Move(0, kHome + glm::vec2(-75, 0));
    EXPECT_EQ(Axes(), glm::vec2(-0.5f, 0)) << "a finger on the joystick wins over held keys";
    Up(0, kHome + glm::vec2(-75, 0));

    Release("W");
    EXPECT_EQ(Axes(), glm::vec2(1, 0)) << "keys still held take over again";
    Release("D");
    EXPECT_EQ(Axes(), glm::vec2(0));
    Press("Left");
    Press("Down");
    EXPECT_EQ(Axes(), glm::vec2(-0.707f, -0.707f));
}

TEST_F(JoystickRig, OutsideAnyCanvasItLogsAndIgnoresPointers) {
    // Make alone does not parent the object to the canvas, and that is the condition under test.
    SceneObject* loose = Make("LooseJoystick");
    loose->AddComponent<RectTransform>();
    Joystick* lost = loose->AddComponent<Joystick>();
    StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Joystick is not in the canvas!"), 1);
    PointerEventData data;
    data.position = {300, 300};
    lost->OnPointerDown(data);
    lost->OnDrag(data);
    lost->OnPointerUp(data);
    EXPECT_EQ(lost->Horizontal(), 0);
    EXPECT_EQ(lost->Vertical(), 0);
}

TEST_F(JoystickRig, MissingRingAndKnobLeaveTheAxesAtRest) {
    Build(JoystickMode::Dynamic);
    // The references are cleared after the first frame, so the joystick has started normally. The
    // drag of 300 px would otherwise mean full deflection.
    stick->m_HandleBaseRectTransform = nullptr;
    stick->m_HandleRectTransform = nullptr;
    PointerEventData data;
    data.position = {400, 300};
    stick->OnPointerDown(data);
    data.position = {700, 300};
    stick->OnDrag(data);
    EXPECT_EQ(Axes(), glm::vec2(0));
    stick->OnPointerUp(data);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << log.Dump();
}

} // namespace
} // namespace locura::test
