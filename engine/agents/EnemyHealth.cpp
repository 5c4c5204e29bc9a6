/*
 * Binds the health values to scene data; currentHealth goes through its setter, so OnCreate keeps
 * it.
 */
#include "engine/agents/EnemyHealth.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER_NAMED(locura::EnemyHealth, "EnemyHealth") {
    using locura::EnemyHealth;
    c.Field("maxHealth", &EnemyHealth::maxHealth);
    c.Property("currentHealth", &EnemyHealth::CurrentHealth, &EnemyHealth::SetCurrentHealth);
}
