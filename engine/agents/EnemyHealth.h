// An enemy's health: a float that starts at its maximum (50 unless the scene says otherwise)
// and that hazards lower. Reaching 0 does nothing by itself; whoever hurts the enemy calls the
// agent's death reaction. Scene data: maxHealth, currentHealth (when given, it wins over the start).
#pragma once
#include "engine/core/Component.h"

namespace locura {

class EnemyHealth final : public Component {
public:
    float maxHealth = 50;

    float CurrentHealth() const { return currentHealth; }
    void SetCurrentHealth(float value) {
        currentHealth = value;
        explicitStart = true;
    }
    bool IsDepleted() const { return currentHealth <= 0; }

    void OnCreate() override {
        if (!explicitStart) currentHealth = maxHealth;
    }

private:
    float currentHealth = 50;
    bool explicitStart = false;
};

} // namespace locura
