/*
 * Takes health from an enemy at intervals and kills it when none is left. Hurt filters the
 * collider, checks the clock, then drives the agent's reaction and the health together. The timer
 * and dead flag belong to this component, not to each enemy.
 */
#include "game/MisScripts/Enemigos/DamageOverTime.h"

#include "engine/agents/EnemyAI.h"
#include "engine/agents/EnemyHealth.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

using namespace locura;

void DamageOverTime::Hurt(Collider& other) {
    SceneObject& enemy = other.Object();
    if (!enemy.CompareTag("Enemy")) return;
    // Only objects at the top of the hierarchy are hurt; a tagged child is ignored.
    if (enemy.Parent() || isEnemyDead) return;
    Log::Info("El enemigo ha entrado en el trigger");
    if (Time::Clock() < nextDamageTime) return;
    EnemyAI* agent = enemy.GetComponent<EnemyAI>();
    EnemyHealth* health = enemy.GetComponent<EnemyHealth>();
    if (agent && health) {
        agent->Hit();
        health->SetCurrentHealth(health->CurrentHealth() - damageRate);
        // Starting from 25 with a damageRate of 10, the third hit kills.
        if (health->CurrentHealth() <= 0) {
            agent->Die();
            isEnemyDead = true;
            Log::Info("El enemigo está muerto");
        }
    }
    // Counted from this hit: at clock 4 with an interval of 1.5, the next is possible from 5.5.
    // The wait also starts when the agent or health is missing.
    nextDamageTime = static_cast<float>(Time::Clock()) + damageInterval;
}

LOCURA_REGISTER(DamageOverTime) {
    c.Field("damageRate", &DamageOverTime::damageRate);
    c.Field("damageInterval", &DamageOverTime::damageInterval);
    c.Field("nextDamageTime", &DamageOverTime::nextDamageTime);
    c.Field("isEnemyDead", &DamageOverTime::isEnemyDead);
}
