/*
 * Turns queued raw events into touch, key and mouse state that holds for one frame. OnInput first
 * ages the last frame's state, then applies the queue in arrival order. An event that would
 * overwrite a change already made this frame goes back in the queue, together with everything
 * later on its channel. A press and release that arrive together therefore read as down in one
 * frame and up in the next.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace locura {
namespace {

using Kind = InputEvent::Kind;

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

bool IsTouch(Kind kind) {
    return kind == Kind::TouchDown || kind == Kind::TouchMove || kind == Kind::TouchUp || kind == Kind::TouchCancel;
}

bool IsKey(Kind kind) { return kind == Kind::KeyDown || kind == Kind::KeyUp; }

bool Finished(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

} // namespace

InputSystem* InputSystem::Current() {
    World* world = World::CurrentOrNull();
    return world ? &world->GetOrAddSystem<InputSystem>() : nullptr;
}

void InputSystem::OnInput() {
    BeginFrame();
    std::vector<InputEvent> pending;
    // Emptying the member queue first lets the loop push deferred events back without visiting
    // them again this frame.
    pending.swap(queue);
    std::unordered_set<std::string> deferredChannels;
    for (const InputEvent& event : pending) {
        std::string channel = Channel(event);
        // Once an event waits, later ones on its channel must wait too. For down, up, down on one
        // key, the up is deferred; applying the second down now would drop it as a repeat.
        if (deferredChannels.count(channel) || Apply(event) == Outcome::Deferred) {
            deferredChannels.insert(std::move(channel));
            queue.push_back(event);
        }
    }
}

void InputSystem::BeginFrame() {
    // Lifted fingers go in one pass that keeps the others' order.
    size_t kept = 0;
    for (size_t i = 0; i < touches.size(); ++i) {
        if (Finished(touches[i].phase)) continue;
        touches[kept] = touches[i];
        // Both vectors share indices, so they are compacted in step.
        touchFrameStart[kept] = touchFrameStart[i];
        ++kept;
    }
    touches.resize(kept);
    touchFrameStart.resize(kept);
    // Compaction shifts slots: if fingers 4 and 7 were down and 4 has lifted, 7 moves from slot 1
    // to slot 0. The map is rebuilt to match.
    touchIndex.clear();
    for (size_t i = 0; i < touches.size(); ++i) {
        touchIndex[touches[i].fingerId] = i;
        touches[i].phase = TouchPhase::Stationary;
        touches[i].deltaPosition = glm::vec2(0);
        touchFrameStart[i] = touches[i].position;
    }
    for (auto it = keys.begin(); it != keys.end();) {
        it->second.down = it->second.up = false;
        // A key that is not held has nothing more to report once its flags are cleared. Erasing it
        // also removes entries that ApplyKey made for stray releases.
        if (it->second.held) ++it;
        else it = keys.erase(it);
    }
    for (ButtonState& button : mouse) button.down = button.up = false;
    mouseFrameStart = mousePosition;
}

InputSystem::Outcome InputSystem::Apply(const InputEvent& event) {
    if (IsTouch(event.kind)) return ApplyTouch(event);
    if (IsKey(event.kind)) return ApplyKey(event);
    return ApplyMouse(event);
}

InputSystem::Outcome InputSystem::ApplyTouch(const InputEvent& event) {
    const glm::vec2 at(event.x, event.y);
    Touch* touch = FindTouchMutable(event.finger);
    if (event.kind == Kind::TouchDown) {
        if (touch && Finished(touch->phase)) return Outcome::Deferred;  // lifted this frame: a new touch next frame
        if (!touch) {
            Touch fresh;
            fresh.fingerId = event.finger;
            fresh.position = fresh.startPosition = at;
            fresh.phase = TouchPhase::Began;
            touchIndex[fresh.fingerId] = touches.size();
            touches.push_back(fresh);
            touchFrameStart.push_back(at);
            return Outcome::Applied;
        }
        // A second down without an up (a lost event): treat it as a move.
    }
    // Moves and lifts of an unknown finger are dropped, as are those that follow its lift within
    // the frame.
    if (!touch || Finished(touch->phase)) return Outcome::Ignored;
    // A touch reports Began for one whole frame at the place it went down.
    if (touch->phase == TouchPhase::Began) return Outcome::Deferred;
    const size_t index = static_cast<size_t>(touch - touches.data());
    touch->position = at;
    // Measured from the frame's start, so several moves add up: x going 10, 14, 19 gives 9, not 5.
    touch->deltaPosition = at - touchFrameStart[index];
    if (event.kind == Kind::TouchUp) touch->phase = TouchPhase::Ended;
    else if (event.kind == Kind::TouchCancel) touch->phase = TouchPhase::Cancelled;
    else touch->phase = touch->deltaPosition == glm::vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
    return Outcome::Applied;
}

InputSystem::Outcome InputSystem::ApplyKey(const InputEvent& event) {
    // Creates an all-false entry for a new key, so a release without a press falls through to
    // Ignored below.
    ButtonState& key = keys[Lower(event.key)];
    if (event.kind == Kind::KeyDown) {
        if (key.up) return Outcome::Deferred;
        if (key.held) return Outcome::Ignored;  // key repeat
        key.held = key.down = true;
        return Outcome::Applied;
    }
    // Pressed this frame: the release waits, so the key reads as held for at least one frame.
    if (key.down) return Outcome::Deferred;
    if (!key.held) return Outcome::Ignored;
    key.held = false;
    key.up = true;
    return Outcome::Applied;
}

InputSystem::Outcome InputSystem::ApplyMouse(const InputEvent& event) {
    if (event.kind == Kind::MouseMove) {
        mousePosition = glm::vec2(event.x, event.y);
        return Outcome::Applied;
    }
    if (event.button < 0 || event.button >= kMouseButtons) return Outcome::Ignored;
    ButtonState& button = mouse[static_cast<size_t>(event.button)];
    const bool goingDown = event.kind == Kind::MouseDown;
    // Tested before the position is written, so a deferred click does not move the pointer early.
    if (goingDown ? button.up : button.down) return Outcome::Deferred;
    mousePosition = glm::vec2(event.x, event.y);
    if (goingDown == button.held) return Outcome::Applied;  // already in that state: only the position counts
    button.held = goingDown;
    (goingDown ? button.down : button.up) = true;
    return Outcome::Applied;
}

// Events keep their order only within a channel, so one finger or key never holds up another. The
// mouse shares a single channel, which stops a later move from overtaking a waiting click.
std::string InputSystem::Channel(const InputEvent& event) {
    if (IsTouch(event.kind)) return "touch:" + std::to_string(event.finger);
    if (IsKey(event.kind)) return "key:" + Lower(event.key);
    return "mouse";
}

// The pointer is good only until touches next grows or is compacted.
Touch* InputSystem::FindTouchMutable(int fingerId) {
    auto it = touchIndex.find(fingerId);
    return it == touchIndex.end() ? nullptr : &touches[it->second];
}

const Touch* InputSystem::FindTouch(int fingerId) const {
    auto it = touchIndex.find(fingerId);
    return it == touchIndex.end() ? nullptr : &touches[it->second];
}

const InputSystem::ButtonState* InputSystem::FindKey(std::string_view key) const {
    auto it = keys.find(Lower(key));
    return it == keys.end() ? nullptr : &it->second;
}

bool InputSystem::KeyDown(std::string_view key) const {
    const ButtonState* k = FindKey(key);
    return k && k->down;
}

bool InputSystem::KeyHeld(std::string_view key) const {
    const ButtonState* k = FindKey(key);
    return k && k->held;
}

// A released key keeps its entry until the next BeginFrame, which is what makes the release
// visible here.
bool InputSystem::KeyUp(std::string_view key) const {
    const ButtonState* k = FindKey(key);
    return k && k->up;
}

// The range check must come before the index; an unknown button reads as not pressed.
bool InputSystem::MouseDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouse[static_cast<size_t>(button)].down;
}

bool InputSystem::MouseHeld(int button) const {
    return button >= 0 && button < kMouseButtons && mouse[static_cast<size_t>(button)].held;
}

bool InputSystem::MouseUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouse[static_cast<size_t>(button)].up;
}

} // namespace locura
