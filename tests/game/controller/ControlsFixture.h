// Shared by the on-screen control tests: a world with one canvas at a scale of 1 on a
// 1920x1080 screen (reference 1920x1080, following its height), helpers that place interface
// elements by their bottom-left corner, and touch and key feeders that step one frame each.
#pragma once
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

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

    static void Queue(InputEvent::Kind kind, int finger, glm::vec2 at) {
        InputEvent e;
        e.kind = kind;
        e.finger = finger;
        e.x = at.x;
        e.y = at.y;
        Input::QueueEvent(e);
    }
    void Down(int finger, glm::vec2 at) { Queue(InputEvent::Kind::TouchDown, finger, at), StepFrames(1); }
    void Move(int finger, glm::vec2 at) { Queue(InputEvent::Kind::TouchMove, finger, at), StepFrames(1); }
    void Up(int finger, glm::vec2 at) { Queue(InputEvent::Kind::TouchUp, finger, at), StepFrames(1); }
    static void Key(InputEvent::Kind kind, const std::string& key) {
        InputEvent e;
        e.kind = kind;
        e.key = key;
        Input::QueueEvent(e);
    }
    void Press(const std::string& key) { Key(InputEvent::Kind::KeyDown, key), StepFrames(1); }
    void Release(const std::string& key) { Key(InputEvent::Kind::KeyUp, key), StepFrames(1); }
};

} // namespace locura::test
