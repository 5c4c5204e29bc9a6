// Shared set-up for the interface tests: a world with one canvas (reference 1920x1080,
// following the screen's width), helpers to make elements and to feed touches and the mouse.
// The screen size is put back to the default after each test.
#pragma once
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"
#include "tests/support/InputEvents.h"

#include <string>

namespace locura::test {

struct RectSpec {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100};
};

class UiFixture : public TestWorld {
protected:
    Canvas* canvas = nullptr;

    void SetUp() override {
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        SceneObject* o = Make(name);
        Canvas* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    /// An element with a RectTransform under `parent` (default: the fixture's canvas).
    RectTransform* MakeRect(const std::string& name, const RectSpec& spec, SceneObject* parent = nullptr) {
        SceneObject* o = Make(name);
        o->SetParent(parent ? parent : &canvas->Object(), false);
        RectTransform* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = spec.anchorMin;
        rt->anchorMax = spec.anchorMax;
        rt->pivot = spec.pivot;
        rt->anchoredPosition = spec.anchoredPosition;
        rt->sizeDelta = spec.sizeDelta;
        return rt;
    }

    /// An element with an Image, placed by its bottom-left corner and size in interface units.
    Image* MakeImage(const std::string& name, glm::vec2 min, glm::vec2 size, SceneObject* parent = nullptr) {
        RectTransform* rt = MakeRect(name, RectSpec{glm::vec2(0), glm::vec2(0), glm::vec2(0), min, size}, parent);
        return rt->Object().AddComponent<Image>();
    }

    static void Queue(InputEvent::Kind kind, int finger, glm::vec2 at) { Input::QueueEvent(TouchEvent(kind, finger, at)); }
    void Down(int finger, glm::vec2 at) {
        Queue(InputEvent::Kind::TouchDown, finger, at);
        StepFrames(1);
    }
    void Move(int finger, glm::vec2 at) {
        Queue(InputEvent::Kind::TouchMove, finger, at);
        StepFrames(1);
    }
    void Up(int finger, glm::vec2 at) {
        Queue(InputEvent::Kind::TouchUp, finger, at);
        StepFrames(1);
    }
    void Cancel(int finger, glm::vec2 at) {
        Queue(InputEvent::Kind::TouchCancel, finger, at);
        StepFrames(1);
    }
    void Tap(int finger, glm::vec2 at) {
        Down(finger, at);
        Up(finger, at);
    }
    static void Mouse(InputEvent::Kind kind, glm::vec2 at) { Input::QueueEvent(MouseEvent(kind, 0, at)); }
};

} // namespace locura::test
