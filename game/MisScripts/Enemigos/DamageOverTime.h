// A hazard volume that hurts enemies: while a top-level object tagged "Enemy" stands in it,
// every `damageInterval` seconds of game clock it staggers the enemy's agent and takes
// `damageRate` from its health, and kills it when the health is used up. After its first kill
// it hurts no one.
// Scene data: damageRate, damageInterval, nextDamageTime, isEnemyDead.
#pragma once
#include "engine/core/Component.h"

class DamageOverTime final : public locura::Component {
public:
    float damageRate = 10;
    float damageInterval = 1;
    float nextDamageTime = 0;
    bool isEnemyDead = false;

    void OnVolumeEnter(locura::Collider& other) override { Hurt(other); }
    void OnVolumeStay(locura::Collider& other) override { Hurt(other); }

private:
    void Hurt(locura::Collider& other);
};
