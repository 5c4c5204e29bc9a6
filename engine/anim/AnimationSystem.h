// Advances every active and enabled Animator once per frame at step 6, in the order they
// became active. Made by the first Animator that becomes active in a World.
#pragma once
#include "engine/core/World.h"

#include <vector>

namespace locura {

class Animator;

class AnimationSystem final : public System {
public:
    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Animators advanced each frame.
    int Count() const;

    void OnAnimate(float dt) override;

private:
    void Compact();

    std::vector<Animator*> animators;  // removal leaves a hole, compacted after the pass
    bool dirty = false;
};

} // namespace locura
