// Shared by the player control tests: a world with one canvas at a scale of 1 on a 1920x1080
// screen (reference 1920x1080, following its height), helpers that place interface elements
// by their bottom-left corner, a joystick, and touch and key feeders that step one frame each.
#pragma once
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/controller/Joystick.h"
#include "tests/support/TestWorld.h"
#include "tests/support/InputEvents.h"

#include <string>

namespace locura::test {

class ControlsFixture : public TestWorld {
protected:
    Canvas* canvas = nullptr;

    void SetUp() override {
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        SceneObject* o = Make("Canvas");
        canvas = o->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = 1;
    }
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    /// A rectangle anchored at its parent's bottom-left corner.
    RectTransform* MakeRect(const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size, glm::vec2 pivot,
                            SceneObject* parent = nullptr) {
        SceneObject* o = Make(name);
        o->SetParent(parent ? parent : &canvas->Object(), false);
        RectTransform* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = glm::vec2(0);
        rt->anchorMax = glm::vec2(0);
        rt->pivot = pivot;
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = size;
        return rt;
    }
    /// A rectangle with an image, placed by its bottom-left corner.
    Image* MakeImage(const std::string& name, glm::vec2 min, glm::vec2 size, SceneObject* parent = nullptr) {
        return MakeRect(name, min, size, glm::vec2(0), parent)->Object().AddComponent<Image>();
    }

    struct JoystickParts {
        Joystick* stick = nullptr;
        RectTransform* area = nullptr;
        RectTransform* ring = nullptr;
        RectTransform* knob = nullptr;
    };
    static constexpr glm::vec2 kRingHome{250, 250};
    /// A joystick whose touch area covers the bottom-left quarter of the screen, [0, 960] x
    /// [0, 540] pixels, with its ring (300 wide: a radius of 150) at kRingHome. Not started yet.
    JoystickParts MakeJoystick(JoystickMode mode) {
        JoystickParts parts;
        parts.area = MakeRect("TouchArea", {0, 540}, {960, 540}, {0, 1});
        parts.area->Object().AddComponent<Image>();
        parts.ring = MakeRect("Ring", kRingHome, {300, 300}, {0.5f, 0.5f}, &parts.area->Object());
        parts.ring->Object().AddComponent<Image>();
        parts.knob = MakeRect("Knob", {0, 0}, {100, 100}, {0.5f, 0.5f}, &parts.ring->Object());
        parts.knob->Object().AddComponent<Image>();
        parts.stick = parts.area->Object().AddComponent<Joystick>();
        parts.stick->m_JoystickMode = mode;
        parts.stick->m_HandleBaseRectTransform = parts.ring;
        parts.stick->m_HandleRectTransform = parts.knob;
        parts.stick->m_JoystickTouchArea = parts.area;
        return parts;
    }

    static void Queue(InputEvent::Kind kind, int finger, glm::vec2 at) { Input::QueueEvent(TouchEvent(kind, finger, at)); }
    void Down(int finger, glm::vec2 at) { Queue(InputEvent::Kind::TouchDown, finger, at), StepFrames(1); }
    void Move(int finger, glm::vec2 at) { Queue(InputEvent::Kind::TouchMove, finger, at), StepFrames(1); }
    void Up(int finger, glm::vec2 at) { Queue(InputEvent::Kind::TouchUp, finger, at), StepFrames(1); }
    static void Key(InputEvent::Kind kind, const std::string& key) { Input::QueueEvent(KeyEvent(kind, key)); }
    void Press(const std::string& key) { Key(InputEvent::Kind::KeyDown, key), StepFrames(1); }
    void Release(const std::string& key) { Key(InputEvent::Kind::KeyUp, key), StepFrames(1); }
};

} // namespace locura::test
