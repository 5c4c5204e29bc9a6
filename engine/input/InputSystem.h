// The input state of one World: queued events become this frame's touches, keys and mouse
// buttons at frame step 1. Every change is seen for at least one frame: an event that would
// undo a change made earlier in the same frame (a key going up in the frame it went down, a
// finger lifting in the frame it touched) waits for the next frame, with every later event
// of the same key, finger or mouse.
#pragma once
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace locura {

class InputSystem final : public System {
public:
    static constexpr int kMouseButtons = 3;

    /// The current World's input system, or nullptr when there is no World.
    static InputSystem* Current();

    void Queue(const InputEvent& event) { queue.push_back(event); }
    void OnInput() override;

    const std::vector<Touch>& Touches() const { return touches; }
    const Touch* FindTouch(int fingerId) const;
    bool KeyDown(std::string_view key) const;
    bool KeyHeld(std::string_view key) const;
    bool KeyUp(std::string_view key) const;
    bool MouseDown(int button) const;
    bool MouseHeld(int button) const;
    bool MouseUp(int button) const;
    glm::vec2 MousePosition() const { return mousePosition; }
    /// Pointer movement since the last frame, pixels.
    glm::vec2 MouseDelta() const { return mousePosition - mouseFrameStart; }

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    /// What an event does when it is applied.
    enum class Outcome { Applied, Ignored, Deferred };

    void BeginFrame();
    Outcome Apply(const InputEvent& event);
    Outcome ApplyTouch(const InputEvent& event);
    Outcome ApplyKey(const InputEvent& event);
    Outcome ApplyMouse(const InputEvent& event);
    Touch* FindTouchMutable(int fingerId);
    const ButtonState* FindKey(std::string_view key) const;
    /// The key, finger or mouse an event belongs to, for keeping deferred events in order.
    static std::string Channel(const InputEvent& event);

    std::vector<InputEvent> queue;
    std::vector<Touch> touches;
    std::vector<glm::vec2> touchFrameStart;  // parallel to touches
    std::unordered_map<int, size_t> touchIndex;  // finger -> place in touches, so a crowd of fingers stays linear
    std::unordered_map<std::string, ButtonState> keys;  // by lower-case name
    std::array<ButtonState, kMouseButtons> mouse{};
    glm::vec2 mousePosition{0};
    glm::vec2 mouseFrameStart{0};
};

} // namespace locura
