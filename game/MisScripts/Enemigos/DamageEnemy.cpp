/*
 * Kills the player on contact and stages the death. Activation collects the player's parts, and
 * both volume callbacks lead to Touch, which sets the dead state, records the cause and shows the
 * killer on every contact. Two routines then move the camera, started only by the contact that
 * found the player alive.
 */
#include "game/MisScripts/Enemigos/DamageEnemy.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/FilmNoiseEffect.h"
#include "engine/render/Light.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "game/controller/MovementController.h"
#include "game/menu/GameSettings.h"

using namespace locura;

void DamageEnemy::OnActivated() { FindPlayer(); }

void DamageEnemy::FindPlayer() {
    SceneObject* player = Object().GetWorld().FindWithTag("Player");
    if (!player) {
        // The flag is not cleared, so a missing player is logged once per component however often
        // it is enabled. References from an earlier search stay as they were.
        if (!missingPlayerReported)
            Log::Warn("DamageEnemy en \"" + Object().Name() + "\": no hay ningún objeto con la etiqueta Player");
        missingPlayerReported = true;
        return;
    }
    locuraSystem = player->GetComponent<LocuraSystem>();
    playerCamera = player->GetComponentInChildren<Camera>();
    Camera* camera = playerCamera.Get();
    // The light and noise are sought from the camera's object, not the player's, so without a
    // camera both are empty.
    playerLight = camera ? camera->Object().GetComponentInChildren<Light>() : nullptr;
    filmNoise = camera ? camera->Object().GetComponent<FilmNoiseEffect>() : nullptr;
    playerMovement = player->GetComponent<MovementController>();
}

void DamageEnemy::Touch(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    MovementController* movement = playerMovement.Get();
    if (!movement) return;
    // Must be read before SetDeadState, which would make every contact look like a repeat. A
    // player already dead from another cause gets no shake or drop from this touch.
    const bool firstContactOfThisDeath = !movement->IsDead();
    movement->SetDeadState(true);
    LocuraSystem* locura = locuraSystem.Get();
    // The player is dead by now even without a LocuraSystem; only the staging below is skipped.
    if (!locura) return;
    locura->deathCause = DeathCause::EnemyTrigger;
    ShowKiller();
    if (firstContactOfThisDeath) {
        StartRoutine(CameraShake());
        StartRoutine(CameraDrop());
    }
    if (FilmNoiseEffect* noise = filmNoise.Get()) noise->SetEnabled(true);
    if (Light* light = playerLight.Get()) light->SetEnabled(false);
}

void DamageEnemy::ShowKiller() {
    // Dereferenced without a test because Touch, the sole caller, has just checked it. A
    // tipoEnemigo outside these names shows no figure.
    LocuraSystem& locura = *locuraSystem;
    if (tipoEnemigo == "Cerdo") locura.ActivarCerdo();
    else if (tipoEnemigo == "Sombra") locura.ActivarSombra();
    else if (tipoEnemigo == "Gnomo") locura.ActivarGnomo();
    else if (tipoEnemigo == "Palo") locura.ActivarPalo();
    else if (tipoEnemigo == "Pin") locura.ActivarPin();
}

Routine DamageEnemy::CameraShake() {
    Camera* camera = playerCamera.Get();
    if (!camera) co_return;
    Transform& view = camera->GetTransform();
    const glm::vec3 origin = view.LocalPosition();
    // The player's comfort setting scales the reach; the shake still lasts as long.
    const float reach = shakeIntensity * GameSettings::CameraShake();
    float elapsed = 0;
    while (elapsed < shakeDuration) {
        // Checked after each wait and before view is used, as view would dangle once the camera is
        // destroyed.
        if (!playerCamera) co_return;
        const float a = Random::Range(-reach, reach);
        const float b = Random::Range(-reach, reach);
        // Offsets start from the stored origin, so they do not add up from frame to frame.
        view.SetLocalPosition(origin + glm::vec3(a, b, 0));
        elapsed += Time::DeltaTime();
        co_await NextFrame{};
    }
    if (!playerCamera) co_return;
    glm::vec3 p = view.LocalPosition();
    // Sets the local height to 2 whatever it was at the start.
    view.SetLocalPosition({p.x, 2, p.z});
}

Routine DamageEnemy::CameraDrop() {
    // The shake writes the whole position each frame, so a drop during it is overwritten. With a
    // 0.5 s shake and a 1 s delay, the height goes to 2 and then to 0.
    co_await Wait{disableDelay};
    Camera* camera = playerCamera.Get();
    if (!camera) co_return;
    glm::vec3 p = camera->GetTransform().LocalPosition();
    camera->GetTransform().SetLocalPosition({p.x, 0, p.z});
}

LOCURA_REGISTER(DamageEnemy) {
    c.Field("shakeIntensity", &DamageEnemy::shakeIntensity);
    c.Field("shakeDuration", &DamageEnemy::shakeDuration);
    c.Field("disableDelay", &DamageEnemy::disableDelay);
    c.Field("playerLight", &DamageEnemy::playerLight);
    c.Field("playerCamera", &DamageEnemy::playerCamera);
    c.Field("filmNoise", &DamageEnemy::filmNoise);
    c.Field("playerMovement", &DamageEnemy::playerMovement);
    c.Field("tipoEnemigo", &DamageEnemy::tipoEnemigo);
    c.Field("locuraSystem", &DamageEnemy::locuraSystem);
}
