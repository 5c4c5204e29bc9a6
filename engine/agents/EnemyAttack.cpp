/*
 * A single countdown, untilStrike, decides when the agent hits: activation loads it with windUp,
 * OnFrame lowers it, and Strike runs once it is used up with the target in reach. Without a target
 * InReach is false, so the countdown just rests at windUp.
 */
#include "engine/agents/EnemyAttack.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace locura {

void EnemyAttack::OnCreate() {
    if (!animator) animator = Object().GetComponentInChildren<Animator>(true);
}

bool EnemyAttack::InReach() const {
    const Transform* t = target.Get();
    if (!t) return false;
    const glm::vec3 d = t->Position() - GetTransform().Position();
    return glm::length(glm::vec2(d.x, d.z)) <= reach;
}

void EnemyAttack::OnFrame() {
    // With the defaults, walking away right after a strike lets 1.2 run down to 0.25 and stay
    // there.
    if (!InReach()) {
        // Out of reach the cool-down still runs, but a new approach always winds up first.
        untilStrike = std::max(untilStrike - Time::DeltaTime(), windUp);
        return;
    }
    untilStrike -= Time::DeltaTime();
    if (untilStrike > 0) return;
    // Set afresh, not added to, so time overshot in a long frame is dropped and one frame gives
    // one strike at most.
    untilStrike = strikeInterval;
    Strike();
}

void EnemyAttack::Strike() {
    ++strikes;
    if (Animator* a = animator.Get()) a->SetTrigger("Attack");
    onStrike.Invoke();
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::EnemyAttack, "EnemyAttack") {
    using locura::EnemyAttack;
    c.Field("reach", &EnemyAttack::reach);
    c.Field("windUp", &EnemyAttack::windUp);
    c.Field("strikeInterval", &EnemyAttack::strikeInterval);
    c.Field("onStrike", &EnemyAttack::onStrike);
    c.Field("animator", &EnemyAttack::animator);
    c.Property("strikes", &EnemyAttack::Strikes, nullptr);
}
