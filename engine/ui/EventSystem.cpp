/*
 * Turns the frame's touches and mouse state into calls on interface components. Press raycasts
 * once, looks up a handler object for each kind of event and stores them in a Pointer entry; Drag
 * and Release find that entry by id and send to the stored objects. Release removes the entry, so
 * a move or lift without a press before it does nothing. Targets are held as Refs and checked at
 * each send, because handlers may destroy or disable elements along the way.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace locura {
namespace {

/// The first object from `start` upwards with an active, enabled component implementing H.
template <class H>
SceneObject* FindHandler(SceneObject* start) {
    // Gives the object rather than the component, as Send later calls all its handlers of that
    // kind. A null start, meaning the pointer hit nothing, gives nullptr.
    for (SceneObject* at = start; at; at = at->Parent())
        for (const auto& c : at->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return at;
    return nullptr;
}

/// Calls `call` on every active, enabled H of `target`. The list is copied first: a handler
/// may add components.
template <class H, class F>
void Send(const Ref<SceneObject>& target, F&& call) {
    SceneObject* object = target.Get();
    if (!object) return;
    std::vector<Component*> components;
    for (const auto& c : object->Components()) components.push_back(c.get());
    for (Component* c : components) {
        // Checked right before each call, since a handler earlier in the list may have destroyed
        // or disabled this one.
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        if (H* handler = dynamic_cast<H*>(c)) call(*handler);
    }
}

/// Draws-last-first search of one canvas's tree: children from the last, each before its parent.
Graphic* TopmostIn(SceneObject& object, glm::vec2 point) {
    const auto& children = object.GetTransform().Children();
    // With children A and B, B's whole tree is tried first, then A's, then the object's own
    // graphics: the reverse of drawing order.
    for (size_t i = children.size(); i-- > 0;) {
        SceneObject& child = children[i]->Object();
        // Skips the whole subtree. The object's own flag is enough here, because the walk starts
        // at an active canvas and enters a child only after this test.
        if (!child.ActiveSelf() || child.PendingDestroy()) continue;
        if (Graphic* hit = TopmostIn(child, point)) return hit;
    }
    const auto& components = object.Components();
    for (size_t i = components.size(); i-- > 0;) {
        Graphic* g = dynamic_cast<Graphic*>(components[i].get());
        if (g && !g->IsDestroyed() && g->IsHitBy(point)) return g;
    }
    return nullptr;
}

} // namespace

EventSystem* EventSystem::Current() {
    World* world = World::CurrentOrNull();
    return world ? world->FindSystem<EventSystem>() : nullptr;
}

void EventSystem::AddCanvas(Canvas& canvas) {
    // A canvas already listed keeps its place, which decides ties in sorting order.
    for (const Ref<Canvas>& c : canvases)
        if (c.Get() == &canvas) return;
    canvases.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    // Also sweeps out entries whose canvas is gone.
    std::erase_if(canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> EventSystem::CanvasesInOrder() const {
    std::vector<Canvas*> live;
    for (const Ref<Canvas>& ref : canvases) {
        Canvas* c = ref.Get();
        // Nested canvases are left out here rather than at registration, so moving a canvas under
        // another or out again takes effect at the next call.
        if (c && c->IsActiveAndEnabled() && c->IsRootCanvas()) live.push_back(c);
    }
    // Must be stable to keep the list's order among equals: A, B and C with orders 0, 5 and 0 come
    // out as A, C, B.
    std::stable_sort(live.begin(), live.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return live;
}

Graphic* EventSystem::Raycast(glm::vec2 screenPoint) const {
    const std::vector<Canvas*> ordered = CanvasesInOrder();
    // Runs from the top canvas down, so the first hit is the one drawn last.
    for (size_t i = ordered.size(); i-- > 0;)
        if (Graphic* hit = TopmostIn(ordered[i]->Object(), screenPoint)) return hit;
    return nullptr;
}

bool EventSystem::IsPointerOverElement(int pointerId) const {
    const InputSystem* input = World::Current().FindSystem<InputSystem>();
    if (!input) return false;
    if (pointerId == kMousePointerId) return Raycast(input->MousePosition()) != nullptr;
    const Touch* touch = input->FindTouch(pointerId);
    // A finger without a current touch has no position to test, so the answer is false.
    return touch && Raycast(touch->position) != nullptr;
}

void EventSystem::OnPointerEvents() {
    const InputSystem* input = World::Current().FindSystem<InputSystem>();
    if (!input) return;
    // A copy: handlers run in between and may queue input, which only changes the next frame.
    const std::vector<Touch> touches = input->Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
        case TouchPhase::Began: Press(t.fingerId, t.position); break;
        case TouchPhase::Moved: Drag(t.fingerId, t.position, t.deltaPosition); break;
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended: Release(t.fingerId, t.position, t.deltaPosition, true); break;
        // A cancelled touch still sends the up, so a handler can end its pressed state, but never
        // a click.
        case TouchPhase::Cancelled: Release(t.fingerId, t.position, t.deltaPosition, false); break;
        }
    }
    const glm::vec2 mouse = input->MousePosition();
    const glm::vec2 mouseDelta = input->MouseDelta();
    if (input->MouseDown(0)) Press(kMousePointerId, mouse);
    else if (input->MouseUp(0)) Release(kMousePointerId, mouse, mouseDelta, true);
    else if (input->MouseHeld(0) && mouseDelta != glm::vec2(0)) Drag(kMousePointerId, mouse, mouseDelta);
}

PointerEventData EventSystem::MakeData(int id, glm::vec2 position, glm::vec2 delta, glm::vec2 pressPosition) const {
    PointerEventData data;
    data.pointerId = id;
    data.position = position;
    data.delta = delta;
    data.pressPosition = pressPosition;
    // Raycasts anew on each call, so hitObject is what lies under the pointer now, which during a
    // drag may differ from the object receiving the event.
    Graphic* hit = Raycast(position);
    data.hitObject = hit ? &hit->Object() : nullptr;
    return data;
}

EventSystem::Pointer* EventSystem::FindPointer(int id) {
    for (Pointer& p : pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void EventSystem::Press(int id, glm::vec2 position) {
    // Keeps one entry per id: a second press without a lift drops the old entry, and its handlers
    // get no up.
    std::erase_if(pointers, [id](const Pointer& p) { return p.id == id; });
    const PointerEventData data = MakeData(id, position, glm::vec2(0), position);
    Pointer p;
    p.id = id;
    p.pressPosition = position;
    // Each kind is searched for separately, so one press can serve several objects: a Button takes
    // the down and the click while an ancestor with an IDragHandler takes the drag.
    p.downTarget.Reset(FindHandler<IPointerDownHandler>(data.hitObject));
    p.upTarget.Reset(FindHandler<IPointerUpHandler>(data.hitObject));
    p.dragTarget.Reset(FindHandler<IDragHandler>(data.hitObject));
    p.clickTarget.Reset(FindHandler<IPointerClickHandler>(data.hitObject));
    // Stored even when nothing was hit; with empty targets, later moves and the lift reach no one.
    pointers.push_back(p);
    Send<IPointerDownHandler>(p.downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Drag(int id, glm::vec2 position, glm::vec2 delta) {
    Pointer* p = FindPointer(id);
    if (!p || !p->dragTarget) return;
    // Copied out of the entry, so the send does not depend on the pointer list staying unchanged
    // while handlers run.
    const Ref<SceneObject> target = p->dragTarget;
    const PointerEventData data = MakeData(id, position, delta, p->pressPosition);
    Send<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(int id, glm::vec2 position, glm::vec2 delta, bool mayClick) {
    Pointer* found = FindPointer(id);
    if (!found) return;
    // The copy must come before the erase, which leaves found invalid. The entry is gone before
    // any handler runs.
    const Pointer p = *found;
    std::erase_if(pointers, [id](const Pointer& q) { return q.id == id; });
    // The last stretch of movement arrives with the lift; drag handlers see it first.
    if (delta != glm::vec2(0) && p.dragTarget) {
        const PointerEventData moved = MakeData(id, position, delta, p.pressPosition);
        Send<IDragHandler>(p.dragTarget, [&](IDragHandler& h) { h.OnDrag(moved); });
    }
    // Made after the drag handlers have run, since they may have moved or hidden what was under
    // the pointer.
    const PointerEventData data = MakeData(id, position, delta, p.pressPosition);
    Send<IPointerUpHandler>(p.upTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Tested after the up was sent, so a click target destroyed by an up handler ends the matter
    // here.
    if (!mayClick || !p.clickTarget) return;
    // Compares handler objects, not graphics: pressing on a button's label and lifting over its
    // background still finds the same button and clicks, while lifting over another button does
    // not.
    if (FindHandler<IPointerClickHandler>(data.hitObject) != p.clickTarget.Get()) return;
    Send<IPointerClickHandler>(p.clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

} // namespace locura
