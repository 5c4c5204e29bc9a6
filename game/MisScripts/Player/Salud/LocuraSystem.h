// The madness meter, the player's health: rises by itself every interval, is pushed up and
// down by zones and pills, shows on the brain image that fills from the bottom, and runs the
// death sequence (madness at its maximum, or an enemy's pending death cause) that ends in the
// scene "GameOver". Sits on the player object beside PlayerSoundController, CameraLook and
// the FootstepPlayer, which it takes from there on its first frame.
// Scene data: locuraMax, locuraActual, locuraIncremento, locuraDecremento, locuraIntervalo,
// cerebroImage, movementController, cameraAnimator, locuraTimer, isDead, isButtonPressed,
// deathCause, elCanvas, sombraPrefab, cerdoPrefab, gnomoPrefab, paloPrefab, pinPrefab.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace locura {
class Animator;
class FootstepPlayer;
class Image;
class SceneObject;
}
class CameraLook;
class MovementController;
class PlayerSoundController;

enum class DeathCause { None = 0, MaxLocura = 1, EnemyTrigger = 2 };

class LocuraSystem final : public locura::Component {
public:
    static constexpr float kGameOverDelay = 1.5f;
    static constexpr const char* kGameOverScene = "GameOver";

    float locuraMax = 100;
    float locuraActual = 0;
    float locuraIncremento = 10;
    float locuraDecremento = 5;
    float locuraIntervalo = 1;
    locura::Ref<locura::Image> cerebroImage;
    locura::Ref<PlayerSoundController> playerSound;
    locura::Ref<MovementController> movementController;
    locura::Ref<locura::FootstepPlayer> pasosSonidos;
    locura::Ref<CameraLook> cameraLook;
    locura::Ref<locura::Animator> cameraAnimator;
    float locuraTimer = 0;
    bool isDead = false;
    bool isButtonPressed = false;
    DeathCause deathCause = DeathCause::None;
    locura::Ref<locura::SceneObject> elCanvas;
    locura::Ref<locura::SceneObject> sombraPrefab;
    locura::Ref<locura::SceneObject> cerdoPrefab;
    locura::Ref<locura::SceneObject> gnomoPrefab;
    locura::Ref<locura::SceneObject> paloPrefab;
    locura::Ref<locura::SceneObject> pinPrefab;

    void IncrementarLocura(float cantidad);
    void DecrementarLocura(float cantidad);
    void RecibirDañoPorRuido();
    void SetButtonPressed(bool pressed) { isButtonPressed = pressed; }
    void ActivarSombra() { Activate(sombraPrefab); }
    void ActivarCerdo() { Activate(cerdoPrefab); }
    void ActivarGnomo() { Activate(gnomoPrefab); }
    void ActivarPalo() { Activate(paloPrefab); }
    void ActivarPin() { Activate(pinPrefab); }
    /// Kills the player when madness is at its maximum or an enemy death is pending; does
    /// nothing once dead. Also called by the madness zones during the physics step.
    void VerificarMuerte();

    locura::Ref<PlayerSoundController> PlayerSound() const { return playerSound; }
    locura::Ref<locura::FootstepPlayer> PasosSonidos() const { return pasosSonidos; }
    locura::Ref<CameraLook> CameraLookRef() const { return cameraLook; }

    void OnStart() override;
    void OnFrame() override;

private:
    float Clamped(float value) const;
    void DeathByMadness();
    void DeathByEnemy();
    void CommonDeathSteps();
    void SwitchOnFilmNoise();
    void WarnMissingSetUp();
    static void Activate(const locura::Ref<locura::SceneObject>& figure);
    static void Deactivate(const locura::Ref<locura::SceneObject>& figure);
    locura::Routine GameOver();

    /// The death sequence has run in this scene: it never runs twice, whatever resets isDead.
    bool deathRan = false;
};

LOCURA_ENUM(DeathCause, {{"None", 0}, {"MaxLocura", 1}, {"EnemyTrigger", 2}});
