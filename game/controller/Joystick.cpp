/*
 * Turns pointer positions and held keys into a knob offset and two axis values. A press places the
 * ring or the pivot and then shares one path with drags: measure the offset in canvas units, clamp
 * it to the ring, move the knob, derive the axes. The mode decides how the ring behaves and,
 * through inputRule, what the offset is measured from, so OnChangeSettings must follow a mode
 * change. The keyboard path runs each frame but gives way while fingerDown is set.
 */
#include "game/controller/Joystick.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

using namespace locura;

namespace {

constexpr float kTinyOffset = 0.00001f;

// Works in double and rounds to the nearest thousandth, so 0.70710678 becomes 0.707.
float RoundTo3Decimals(float value) { return static_cast<float>(std::nearbyint(static_cast<double>(value) * 1000.0) / 1000.0); }

bool AnyKey(std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (Input::GetKey(key)) return true;
    return false;
}

} // namespace

void Joystick::SetMode(int value) {
    // The range check keeps the cast within the four modes. FloatsRing answers for the new mode at
    // once, while inputRule and the pictures stay as they were until OnChangeSettings runs.
    if (value < 0 || value > 3) return;
    m_JoystickMode = static_cast<JoystickMode>(value);
}

// The bounds built in OnStart and the test in InsideTouchArea must flip y against the same height,
// so it is stored once.
void Joystick::OnCreate() { m_ScreenHeight = static_cast<float>(Screen::Height()); }

void Joystick::OnStart() {
    m_Canvas = Canvas::RootOf(Object());
    // Without a canvas, presses and drags are ignored, but the keyboard still drives the axes.
    if (!m_Canvas) Log::Error("Joystick is not in the canvas!");
    if (RectTransform* area = m_JoystickTouchArea.Get()) m_JoystickTouchAreaImage = area->Object().GetComponent<Image>();
    // Home is read before any press can move the ring; ReturnRingHome restores this value.
    if (RectTransform* ring = m_HandleBaseRectTransform.Get()) m_OriginalPosition = ring->anchoredPosition;
    if (RectTransform* knob = m_HandleRectTransform.Get()) {
        // With pivot and anchors at the middle of the ring, an anchoredPosition of zero is its
        // centre, so a clamped offset can be assigned to the knob directly.
        knob->pivot = glm::vec2(0.5f);
        knob->anchorMin = glm::vec2(0.5f);
        knob->anchorMax = glm::vec2(0.5f);
        knob->anchoredPosition = glm::vec2(0);
    }
    // The bounds come from where the area really is on screen (top-down y, as the touch test
    // reads them): its anchored position is a screen place only while it hangs from the
    // canvas's bottom-left corner, and the left-handed layout hangs it from the right.
    if (RectTransform* area = m_JoystickTouchArea.Get()) {
        const UiRect onScreen = area->ScreenRect();
        // Flipping swaps the edges: on a 1080 high screen a rectangle from y 80 to 380 gives
        // bounds 700 to 1000, so the minimum comes from Max().y.
        m_JoystickTouchAreaMinPosition = {onScreen.min.x, m_ScreenHeight - onScreen.Max().y};
        m_JoystickTouchAreaMaxPosition = {onScreen.Max().x, m_ScreenHeight - onScreen.min.y};
    }
    PointerUp();
    OnChangeSettings();
}

void Joystick::OnChangeSettings() {
    switch (m_JoystickMode) {
    case JoystickMode::Fixed:
        ShowRing(true);
        // A floating mode may have left the ring away from home, and the two fixed modes do not
        // move it back on release.
        ReturnRingHome();
        ShowTouchAreaImage(false);
        inputRule = InputRule::RelativeToRing;
        break;
    case JoystickMode::FixedFloating:
        ShowRing(true);
        ReturnRingHome();
        ShowTouchAreaImage(true);
        // The ring stays put here, so the knob follows the distance from the first touch instead
        // of from the ring's centre.
        inputRule = InputRule::RelativeToPivot;
        break;
    case JoystickMode::Float:
        ShowRing(false);
        ShowTouchAreaImage(true);
        inputRule = InputRule::RelativeToRing;
        break;
    case JoystickMode::Dynamic:
        ShowRing(false);
        ShowTouchAreaImage(true);
        inputRule = InputRule::RingDraggedAlong;
        break;
    }
}

void Joystick::OnFrame() { ReadKeyboard(); }

void Joystick::OnPointerDown(const PointerEventData& data) {
    if (!m_Canvas) return;
    fingerDown = true;
    keyboardDriving = false;
    m_PointerIsInJoystickArea = true;
    // The pivot or the ring must be placed before Drag measures against it. In this mode the first
    // offset is therefore zero, and the knob stays centred until the finger moves.
    if (m_JoystickMode == JoystickMode::FixedFloating) m_FixedFloatPivot = data.position;
    if (FloatsRing())
        if (RectTransform* ring = m_HandleBaseRectTransform.Get())
            ring->anchoredPosition += (data.position - ring->ScreenRect().Center()) / Scale();
    Drag(data.position);
    ShowKnob();
}

void Joystick::OnDrag(const PointerEventData& data) {
    if (!m_Canvas) return;
    Drag(data.position);
}

void Joystick::OnPointerUp(const PointerEventData&) {
    // Cleared before the canvas check, so a lost canvas cannot leave the keyboard locked out.
    fingerDown = false;
    if (!m_Canvas) return;
    PointerUp();
}

void Joystick::PointerUp() {
    if (FloatsRing()) ReturnRingHome();
    Centre();
}

void Joystick::Drag(glm::vec2 screenPoint) {
    // Once the finger leaves the area the flag stays false until the next press, so sliding back
    // in does not resume the drag. Fixed mode skips the test and follows the finger anywhere.
    if (m_JoystickMode != JoystickMode::Fixed && m_PointerIsInJoystickArea)
        m_PointerIsInJoystickArea = InsideTouchArea(screenPoint);
    if (!m_PointerIsInJoystickArea) {
        if (FloatsRing()) ReturnRingHome();
        Centre();
        return;
    }
    // Offset and ClampToRing use the ring without checking it, so this test has to come first.
    if (!m_HandleBaseRectTransform) return;
    InputLocalPosition = ClampToRing(Offset(screenPoint));
    if (RectTransform* knob = m_HandleRectTransform.Get()) knob->anchoredPosition = InputLocalPosition;
    SetAxes(InputLocalPosition);
}

bool Joystick::InsideTouchArea(glm::vec2 p) const {
    const glm::vec2& min = m_JoystickTouchAreaMinPosition;
    const glm::vec2& max = m_JoystickTouchAreaMaxPosition;
    const float flippedY = m_ScreenHeight - p.y;
    return min.x <= p.x && p.x <= max.x && min.y <= flippedY && flippedY <= max.y;
}

// Dividing by the canvas scale turns screen distance into the units of anchoredPosition: 200 at
// scale 2 is 100.
glm::vec2 Joystick::Offset(glm::vec2 screenPoint) const {
    const float scale = Scale();
    if (inputRule == InputRule::RelativeToPivot) return (screenPoint - m_FixedFloatPivot) / scale;
    return (screenPoint - m_HandleBaseRectTransform->ScreenRect().Center()) / scale;
}

glm::vec2 Joystick::ClampToRing(glm::vec2 offset) {
    const glm::vec2 half = HalfRingSize();
    const float length = glm::length(offset);
    // Half the ring's width serves as the radius. With a half size of 100, an offset of (300, 400)
    // has length 500 and direction (0.6, 0.8), so it is cut to (60, 80); in Dynamic mode the ring
    // then moves by the remaining (240, 320).
    if (length <= half.x) return offset;
    const glm::vec2 direction = length > kTinyOffset ? offset / length : glm::vec2(0);
    const glm::vec2 clamped = direction * half;
    // The ring follows the finger so the knob stays on its rim.
    if (inputRule == InputRule::RingDraggedAlong) m_HandleBaseRectTransform->anchoredPosition += offset - clamped;
    return clamped;
}

void Joystick::SetAxes(glm::vec2 localPosition) {
    const glm::vec2 half = HalfRingSize();
    // A knob at (60, 80) in a ring of half size 100 gives 0.6 and 0.8. A ring with no size gives 0
    // instead of dividing by zero.
    horizontal = half.x > 0 ? RoundTo3Decimals(localPosition.x / half.x) : 0.0f;
    vertical = half.y > 0 ? RoundTo3Decimals(localPosition.y / half.y) : 0.0f;
}

void Joystick::Centre() {
    InputLocalPosition = glm::vec2(0);
    if (RectTransform* knob = m_HandleRectTransform.Get()) knob->anchoredPosition = glm::vec2(0);
    horizontal = 0;
    vertical = 0;
}

void Joystick::ReturnRingHome() {
    RectTransform* ring = m_HandleBaseRectTransform.Get();
    if (ring && ring->anchoredPosition != m_OriginalPosition) ring->anchoredPosition = m_OriginalPosition;
}

// Hiding the ring hides its picture only: the knob is its child and must stay visible.
void Joystick::ShowRing(bool shown) {
    if (RectTransform* ring = m_HandleBaseRectTransform.Get())
        if (Image* picture = ring->Object().GetComponent<Image>()) picture->SetEnabled(shown);
}

void Joystick::ShowTouchAreaImage(bool shown) {
    if (Image* picture = m_JoystickTouchAreaImage.Get()) picture->SetEnabled(shown);
}

void Joystick::ShowKnob() {
    if (RectTransform* knob = m_HandleRectTransform.Get()) knob->Object().SetActive(true);
}

glm::vec2 Joystick::HalfRingSize() const {
    const RectTransform* ring = m_HandleBaseRectTransform.Get();
    return ring ? ring->Rect().size * 0.5f : glm::vec2(0);
}

float Joystick::Scale() const {
    const Canvas* canvas = m_Canvas.Get();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Desktop keys drive the axes only while no finger holds the joystick, and let go of them
// once the last key is released.
void Joystick::ReadKeyboard() {
    if (fingerDown) return;
    // Opposite keys cancel: D and A together give 1 - 1 = 0, which counts as no key on that axis.
    const glm::vec2 keys(static_cast<float>(AnyKey({"D", "Right"})) - static_cast<float>(AnyKey({"A", "Left"})),
                         static_cast<float>(AnyKey({"W", "Up"})) - static_cast<float>(AnyKey({"S", "Down"})));
    if (keys == glm::vec2(0)) {
        // Centring happens once, on the first frame without keys, and not on idle frames after it.
        if (keyboardDriving) Centre();
        keyboardDriving = false;
        return;
    }
    keyboardDriving = true;
    // Two keys give (1, 1) with length 1.414, which is cut to about (0.707, 0.707) so diagonals
    // are no faster than a single direction.
    const glm::vec2 direction = glm::length(keys) > 1 ? glm::normalize(keys) : keys;
    InputLocalPosition = direction * HalfRingSize();
    if (RectTransform* knob = m_HandleRectTransform.Get()) knob->anchoredPosition = InputLocalPosition;
    // The axes come from the direction and not from the knob, so the keys work even when the ring
    // is missing or has no size.
    horizontal = RoundTo3Decimals(direction.x);
    vertical = RoundTo3Decimals(direction.y);
}

LOCURA_REGISTER(Joystick) {
    c.Field("m_JoystickMode", &Joystick::m_JoystickMode);
    c.Field("m_HandleRectTransform", &Joystick::m_HandleRectTransform);
    c.Field("m_HandleBaseRectTransform", &Joystick::m_HandleBaseRectTransform);
    c.Field("m_JoystickTouchArea", &Joystick::m_JoystickTouchArea);
    c.Field("m_JoystickTouchAreaImage", &Joystick::m_JoystickTouchAreaImage);
    c.Field("m_JoystickTouchAreaMinPosition", &Joystick::m_JoystickTouchAreaMinPosition);
    c.Field("m_JoystickTouchAreaMaxPosition", &Joystick::m_JoystickTouchAreaMaxPosition);
    c.Field("m_OriginalPosition", &Joystick::m_OriginalPosition);
    c.Field("m_FixedFloatPivot", &Joystick::m_FixedFloatPivot);
    c.Field("m_ScreenHeight", &Joystick::m_ScreenHeight);
    c.Field("m_PointerIsInJoystickArea", &Joystick::m_PointerIsInJoystickArea);
    c.Field("m_Canvas", &Joystick::m_Canvas);
    c.Field("InputLocalPosition", &Joystick::InputLocalPosition);
    // The axes are registered without a setter, since they are results of pointer and key input.
    c.Property("Horizontal", &Joystick::Horizontal, nullptr);
    c.Property("Vertical", &Joystick::Vertical, nullptr);
    c.Op("SetMode", &Joystick::SetMode);
    c.Op("OnChangeSettings", &Joystick::OnChangeSettings);
}
