/*
 * Madness rises from the timer in OnFrame and from outside calls, and the methods here that change
 * it pass the new value through Clamped. Rises are followed by VerificarMuerte, which picks the
 * cause of death, runs the steps special to it and then the common ones. Those switch off the
 * player's controls, reserve the final scene and start the routine that fades to it. isDead and
 * deathRan together keep the sequence from starting again.
 */
#include "game/MisScripts/Player/Salud/LocuraSystem.h"

#include "engine/agents/FootstepPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/FilmNoiseEffect.h"
#include "engine/ui/Image.h"
#include "game/MisScripts/Sonidos Player/PlayerSoundController.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "game/controller/CameraLook.h"
#include "game/controller/MovementController.h"

#include <algorithm>

using namespace locura;

void LocuraSystem::OnStart() {
    cameraLook = GetComponent<CameraLook>();
    pasosSonidos = GetComponent<FootstepPlayer>();
    playerSound = GetComponent<PlayerSoundController>();
    // The figures start hidden and appear through the Activar methods. The list holds pointers, so
    // the references themselves are not copied.
    for (const Ref<SceneObject>* figure : {&sombraPrefab, &cerdoPrefab, &gnomoPrefab, &paloPrefab, &pinPrefab})
        Deactivate(*figure);
    if (Image* brain = cerebroImage.Get()) {
        brain->type = ImageType::Filled;
        brain->fillMethod = FillMethod::Vertical;
        brain->fillOrigin = 0;
        brain->SetFillAmount(0);
    }
    // A death that ran before this first frame (a zone in the physics step, a script call) stands.
    if (!deathRan) isDead = false;
    // Must come after the lookups above, since it tests the references they fill.
    WarnMissingSetUp();
}

void LocuraSystem::OnFrame() {
    if (!isDead) {
        // The timer runs on while the rise is held back, so the first frame after the hold
        // catches up with one rise.
        locuraTimer += Time::DeltaTime();
        // With the defaults a rise of 10 comes about once a second, so a meter left alone goes
        // from 0 to 100 in ten rises. The timer restarts at 0 and drops any excess: with frames of
        // 0.3 s the rise comes at 1.2 s.
        if (!isButtonPressed && locuraTimer >= locuraIntervalo && locuraActual < locuraMax) {
            locuraActual = Clamped(locuraActual + locuraIncremento);
            VerificarMuerte();
            locuraTimer = 0;
        }
    }
    // The check on locuraMax prevents a division by zero. A madness of 25 out of 100 fills a
    // quarter of the image.
    if (Image* brain = cerebroImage.Get(); brain && locuraMax > 0) brain->SetFillAmount(locuraActual / locuraMax);
    // Checked each frame as well as after a rise, because deathCause or locuraActual can be set
    // from outside without a call to this class.
    VerificarMuerte();
}

void LocuraSystem::IncrementarLocura(float cantidad) {
    // The check follows at once, so a zone that fills the meter kills within the same physics step
    // instead of waiting for the next frame.
    locuraActual = Clamped(locuraActual + cantidad);
    VerificarMuerte();
}

// No death check is needed here: taking off a positive amount cannot bring the meter up to its
// maximum.
void LocuraSystem::DecrementarLocura(float cantidad) { locuraActual = Clamped(locuraActual - cantidad); }

// Takes the fixed locuraDecremento off the meter: with the default of 5, 50 becomes 45.
void LocuraSystem::RecibirDañoPorRuido() { locuraActual = Clamped(locuraActual - locuraDecremento); }

// With a maximum of 100, 95 + 10 gives 100 and 3 - 5 gives 0. Stopping exactly at locuraMax is
// what lets the >= test in VerificarMuerte succeed.
float LocuraSystem::Clamped(float value) const { return std::max(0.0f, std::min(value, locuraMax)); }

void LocuraSystem::VerificarMuerte() {
    // Both flags are needed: isDead can be changed from outside, while deathRan is private and is
    // not cleared anywhere in this class.
    if (isDead || deathRan) return;
    // Madness wins over a pending enemy death.
    if (locuraActual >= locuraMax) DeathByMadness();
    else if (deathCause == DeathCause::EnemyTrigger) DeathByEnemy();
    else return;
    CommonDeathSteps();
}

void LocuraSystem::DeathByMadness() {
    // Replaces a pending EnemyTrigger; CommonDeathSteps sets the cause back to None once it has
    // been acted on.
    deathCause = DeathCause::MaxLocura;
    Log::Info("La locura actual alcanzó el máximo");
    SwitchOnFilmNoise();
    if (Animator* animator = cameraAnimator.Get()) animator->SetTrigger("isDeadLow");
    // The laugh loops on the player's source. PlayerSoundController starts no more breathing or
    // madness clips once isDead is set, so none are added over it.
    if (PlayerSoundController* sound = playerSound.Get()) sound->PlayRisaMuerte();
}

void LocuraSystem::DeathByEnemy() {
    if (Animator* animator = cameraAnimator.Get()) animator->SetTrigger("isDeadStand");
    if (PlayerSoundController* sound = playerSound.Get()) sound->PlayFrioMuerte();
}

void LocuraSystem::CommonDeathSteps() {
    // The flags go up before other components are called, so a further VerificarMuerte during
    // these steps returns at once.
    isDead = true;
    deathRan = true;
    if (MovementController* movement = movementController.Get()) {
        movement->SetDeadState(true);
        movement->SetEnabled(false);
    }
    if (CameraLook* look = cameraLook.Get()) look->SetEnabled(false);
    if (SceneObject* canvas = elCanvas.Get()) canvas->Deactivate();
    if (FootstepPlayer* steps = pasosSonidos.Get()) steps->SetEnabled(false);
    deathCause = DeathCause::None;
    // Once dead, no scene-change trigger or later fade may take the player away from "GameOver".
    if (ScreenFade* fade = ScreenFade::Instance()) fade->ReservarEscena(kGameOverScene);
    StartRoutine(GameOver());
}

void LocuraSystem::SwitchOnFilmNoise() {
    Camera* camera = Camera::Main();
    if (!camera) return;
    // The effect is expected on the main camera's object; without it the death goes on with no
    // noise.
    if (FilmNoiseEffect* noise = camera->Object().GetComponent<FilmNoiseEffect>()) noise->SetEnabled(true);
}

Routine LocuraSystem::GameOver() {
    // Holds the fade back for 1.5 seconds, while the camera animation and the death sound are
    // under way.
    co_await Wait{kGameOverDelay};
    ScreenFade::FadeOutEnEscena("LocuraSystem", kGameOverScene);
}

// Each warning names a part whose absence the rest of the class skips silently through its null
// checks. None of them stops the component from running.
void LocuraSystem::WarnMissingSetUp() {
    const std::string who = "LocuraSystem en \"" + Object().Name() + "\": ";
    if (locuraMax <= 0) Log::Warn(who + "locuraMax debe ser mayor que 0; la imagen del cerebro no se actualiza");
    if (!cerebroImage) Log::Warn(who + "falta cerebroImage; la locura no se muestra");
    if (!playerSound) Log::Warn(who + "no hay PlayerSoundController en el objeto; la muerte no suena");
    if (!pasosSonidos) Log::Warn(who + "no hay FootstepPlayer en el objeto; los pasos no se apagan al morir");
    if (!cameraAnimator) Log::Warn(who + "falta cameraAnimator; la muerte no anima la cámara");
    if (!elCanvas) Log::Warn(who + "falta elCanvas; la interfaz no se oculta al morir");
}

void LocuraSystem::Activate(const Ref<SceneObject>& figure) {
    if (SceneObject* object = figure.Get()) object->Activate();
}

void LocuraSystem::Deactivate(const Ref<SceneObject>& figure) {
    if (SceneObject* object = figure.Get()) object->Deactivate();
}

LOCURA_REGISTER(LocuraSystem) {
    c.Field("locuraMax", &LocuraSystem::locuraMax);
    c.Field("locuraActual", &LocuraSystem::locuraActual);
    c.Field("locuraIncremento", &LocuraSystem::locuraIncremento);
    c.Field("locuraDecremento", &LocuraSystem::locuraDecremento);
    c.Field("locuraIntervalo", &LocuraSystem::locuraIntervalo);
    c.Field("cerebroImage", &LocuraSystem::cerebroImage);
    // Taken from the own object on the first frame: readable, never set from scene data.
    c.Property("playerSound", &LocuraSystem::PlayerSound, nullptr);
    c.Property("pasosSonidos", &LocuraSystem::PasosSonidos, nullptr);
    c.Property("cameraLook", &LocuraSystem::CameraLookRef, nullptr);
    c.Field("movementController", &LocuraSystem::movementController);
    c.Field("cameraAnimator", &LocuraSystem::cameraAnimator);
    c.Field("locuraTimer", &LocuraSystem::locuraTimer);
    // A true value from scene data is cleared by OnStart unless a death has already run.
    c.Field("isDead", &LocuraSystem::isDead);
    c.Field("isButtonPressed", &LocuraSystem::isButtonPressed);
    // Setting EnemyTrigger here is enough to kill the player: the next VerificarMuerte acts on it,
    // at the latest in this component's next frame.
    c.Field("deathCause", &LocuraSystem::deathCause);
    c.Field("elCanvas", &LocuraSystem::elCanvas);
    c.Field("sombraPrefab", &LocuraSystem::sombraPrefab);
    c.Field("cerdoPrefab", &LocuraSystem::cerdoPrefab);
    c.Field("gnomoPrefab", &LocuraSystem::gnomoPrefab);
    c.Field("paloPrefab", &LocuraSystem::paloPrefab);
    c.Field("pinPrefab", &LocuraSystem::pinPrefab);
    c.Op("IncrementarLocura", &LocuraSystem::IncrementarLocura);
    c.Op("DecrementarLocura", &LocuraSystem::DecrementarLocura);
    c.Op("RecibirDañoPorRuido", &LocuraSystem::RecibirDañoPorRuido);
    c.Op("SetButtonPressed", &LocuraSystem::SetButtonPressed);
    c.Op("ActivarSombra", &LocuraSystem::ActivarSombra);
    c.Op("ActivarCerdo", &LocuraSystem::ActivarCerdo);
    c.Op("ActivarGnomo", &LocuraSystem::ActivarGnomo);
    c.Op("ActivarPalo", &LocuraSystem::ActivarPalo);
    c.Op("ActivarPin", &LocuraSystem::ActivarPin);
    c.Op("VerificarMuerte", &LocuraSystem::VerificarMuerte);
}
