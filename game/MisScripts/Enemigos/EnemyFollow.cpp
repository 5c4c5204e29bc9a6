/*
 * The volume callbacks only keep isPlayerInTrigger up to date; OnFrame does the work while it is
 * set. Each frame it looks the player up, measures the angle on the ground and either stops there
 * or takes one step.
 */
#include "game/MisScripts/Enemigos/EnemyFollow.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

using namespace locura;

void EnemyFollow::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    isPlayerInTrigger = true;
    Log::Info("Jugador en el trigger del enemigo.");
}

void EnemyFollow::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    isPlayerInTrigger = false;
    Log::Info("Jugador salió del trigger del enemigo.");
}

// Takes the angle from the dot product. For forward (0,0,1) and a player at (0,5,-3) the height
// drops out, the cosine is -3/3 = -1 and the result is 180.
float EnemyFollow::FlatAngle(const glm::vec3& toPlayer, const glm::vec3& forward) {
    const glm::vec3 d(toPlayer.x, 0, toPlayer.z), f(forward.x, 0, forward.z);
    const double lengths = std::sqrt(static_cast<double>(glm::dot(d, d)) * glm::dot(f, f));
    // With no horizontal direction to measure, 0 counts as straight ahead, so the figure holds
    // still.
    if (lengths < 1e-15) return 0;
    // Rounding can push the quotient just past 1 or -1, where acos would give NaN.
    const double cosine = std::clamp(glm::dot(d, f) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * 57.29578);
}

void EnemyFollow::OnFrame() {
    if (!isPlayerInTrigger) return;
    SceneObject* player = Object().GetWorld().FindWithTag("Player");
    if (!player) return;
    Transform& self = GetTransform();
    const glm::vec3 toPlayer = player->GetTransform().Position() - self.Position();
    // At the default 150 the figure moves only when the player is in the 60-degree wedge behind
    // it.
    if (FlatAngle(toPlayer, self.Forward()) <= angleThreshold) {
        Log::Info("Jugador está de frente al enemigo. El enemigo se queda quieto.");
        return;
    }
    Log::Info("Jugador le dio la espalda al enemigo.");
    const float distance = glm::length(toPlayer);
    // The step uses the full direction, height included. The test avoids dividing by zero when
    // both stand at the same point.
    const glm::vec3 direction = distance > 1e-5f ? toPlayer / distance : glm::vec3(0);
    self.SetPosition(self.Position() + direction * followSpeed * Time::DeltaTime());
}

LOCURA_REGISTER(EnemyFollow) {
    c.Field("followSpeed", &EnemyFollow::followSpeed);
    c.Field("angleThreshold", &EnemyFollow::angleThreshold);
    c.Field("isPlayerInTrigger", &EnemyFollow::isPlayerInTrigger);
}
