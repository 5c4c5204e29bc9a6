/*
 * Shrinks the animator's sway around the local position stored at start, and remembers the result
 * so that a frame with no new animation is left alone.
 */
#include "game/controller/HeadBob.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/controller/MovementController.h"

#include <algorithm>

using namespace locura;

void HeadBob::OnStart() {
    rest = GetTransform().LocalPosition();
    for (SceneObject* o = Object().Parent(); o && !movement; o = o->Parent()) movement = o->GetComponent<MovementController>();
}

void HeadBob::OnAfterFrame() {
    const MovementController* walker = movement.Get();
    if (!(strength < 1) || !walker || walker->IsDead() || !walker->IsWalking()) {
        wrote = false;
        return;
    }
    Transform& view = GetTransform();
    const glm::vec3 animated = view.LocalPosition();
    // A frame the animator did not write (time stopped) would be scaled twice.
    if (wrote && animated == written) return;
    const float s = std::max(strength, 0.0f);
    // z keeps its full offset: at strength 0.5 an offset of (0.2, 0.4, 0.1) from rest becomes
    // (0.1, 0.2, 0.1).
    written = rest + (animated - rest) * glm::vec3(s, s, 1);
    view.SetLocalPosition(written);
    wrote = true;
}

LOCURA_REGISTER(HeadBob) { c.Field("strength", &HeadBob::strength); }
