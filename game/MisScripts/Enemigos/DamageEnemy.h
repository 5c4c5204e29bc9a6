// An enemy's deadly touch, on its damage volume. While the player stays in the volume the
// player freezes dead, the madness meter is told the enemy caught them, the killer's figure
// of `tipoEnemigo` shows, the film noise comes on and the player's light goes out. The camera
// shakes and drops once per death: the frozen player stays inside for the whole death, and a
// shake per physics step would pile up about a hundred of them.
// Scene data: shakeIntensity, shakeDuration, disableDelay, tipoEnemigo. The player's light,
// camera, film noise, MovementController and LocuraSystem are found whenever it is enabled.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <string>

namespace locura {
class Camera;
class FilmNoiseEffect;
class Light;
}
class LocuraSystem;
class MovementController;

class DamageEnemy final : public locura::Component {
public:
    float shakeIntensity = 0.2f;
    float shakeDuration = 0.5f;
    float disableDelay = 0.5f;
    locura::Ref<locura::Light> playerLight;
    locura::Ref<locura::Camera> playerCamera;
    locura::Ref<locura::FilmNoiseEffect> filmNoise;
    locura::Ref<MovementController> playerMovement;
    std::string tipoEnemigo = "Sombra";
    locura::Ref<LocuraSystem> locuraSystem;

    void OnActivated() override;
    void OnVolumeEnter(locura::Collider& other) override { Touch(other); }
    void OnVolumeStay(locura::Collider& other) override { Touch(other); }

private:
    void FindPlayer();
    void Touch(locura::Collider& other);
    void ShowKiller();
    locura::Routine CameraShake();
    locura::Routine CameraDrop();

    bool missingPlayerReported = false;
};
