/*
 * Keeps the active Animators in a list and advances them in that order. Each Animator stores its
 * own slot, so Remove can blank the entry without a search and without shifting the list under a
 * running pass. Compact closes the holes once the pass is over.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"

namespace locura {

void AnimationSystem::Add(Animator& animator) {
    if (animator.systemSlot >= 0) return;
    animator.systemSlot = static_cast<int>(animators.size());
    animators.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    if (animator.systemSlot < 0) return;
    animators[static_cast<size_t>(animator.systemSlot)] = nullptr;
    animator.systemSlot = -1;
    dirty = true;
}

int AnimationSystem::Count() const {
    int count = 0;
    for (const Animator* a : animators)
        if (a) ++count;
    return count;
}

void AnimationSystem::OnAnimate(float dt) {
    // Animators that become active during the pass start on the next frame.
    const size_t count = animators.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* animator = animators[i]) animator->Advance(dt);
    if (dirty) Compact();
}

void AnimationSystem::Compact() {
    size_t kept = 0;
    for (Animator* animator : animators) {
        if (!animator) continue;
        // The slot must follow the move, or a later Remove would blank another Animator's entry.
        animator->systemSlot = static_cast<int>(kept);
        animators[kept++] = animator;
    }
    animators.resize(kept);
    dirty = false;
}

} // namespace locura
