// The attack state of an enemy AI agent: the agent switches it on when it starts to attack
// and off when it stops, so it is active exactly while the agent attacks. While on, it
// strikes whenever its target is within reach: the first strike `windUp` seconds after it
// came within reach, then one every `strikeInterval`; each strike fires the animation
// trigger "Attack" and calls `onStrike` (scene wiring: the attack collider, a sound).
// Scene data: reach, windUp, strikeInterval, onStrike, animator (default: the first on the
// object or below it).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace locura {

class Animator;

class EnemyAttack final : public Component {
public:
    float reach = 1.3f;
    float windUp = 0.25f;
    float strikeInterval = 1.2f;
    EventList onStrike;
    Ref<Animator> animator;

    void SetTarget(Transform* value) { target.Reset(value); }
    Transform* Target() const { return target.Get(); }
    /// The target stands within reach of the object's pivot (across the ground).
    bool InReach() const;
    int Strikes() const { return strikes; }

    void OnCreate() override;
    void OnActivated() override { untilStrike = windUp; }
    void OnFrame() override;

private:
    void Strike();

    Ref<Transform> target;
    float untilStrike = 0;
    int strikes = 0;
};

} // namespace locura
