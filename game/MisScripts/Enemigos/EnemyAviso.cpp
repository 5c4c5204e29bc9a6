/*
 * Runs a short warning whose state is isAvisoActive: entering the volume sets it, and either the
 * timer or the player's leaving clears it and switches the edge effect off. The effect sits on the
 * player's camera, so OnStart has to find it through the player first. Whatever it fails to find
 * stays an empty reference, and that part of the warning is skipped.
 */
#include "game/MisScripts/Enemigos/EnemyAviso.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/EdgeDetectionEffect.h"

using namespace locura;

void EnemyAviso::OnStart() {
    SceneObject* player = Object().GetWorld().FindWithTag("Player");
    if (!player) return;
    playerAudioSource = player->GetComponent<AudioSource>();
    playerCamera = player->GetComponentInChildren<Camera>();
    if (Camera* camera = playerCamera.Get()) edgeDetection = camera->Object().GetComponent<EdgeDetectionEffect>();
}

void EnemyAviso::OnVolumeEnter(Collider& other) {
    // An entry during a running warning is ignored, so sound and timer do not start twice.
    if (!other.Object().CompareTag("Player") || isAvisoActive) return;
    StartWarning();
}

void EnemyAviso::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player") || !isAvisoActive) return;
    isAvisoActive = false;
    SwitchEffectOff();
}

// The effect belongs to the camera, not to this object, so it would stay on if this object went
// away in the middle of a warning.
void EnemyAviso::OnDestroy() {
    if (isAvisoActive) SwitchEffectOff();
}

void EnemyAviso::StartWarning() {
    isAvisoActive = true;
    // hasActivatedEffect is set only when an effect was really switched on. Later warnings then
    // have the sound alone.
    if (EdgeDetectionEffect* effect = edgeDetection.Get(); effect && !hasActivatedEffect) {
        effect->SetEnabled(true);
        hasActivatedEffect = true;
    }
    if (AudioSource* source = playerAudioSource.Get(); source && audioAviso) source->PlayOneShot(audioAviso);
    StartRoutine(EndWarningLater());
}

Routine EnemyAviso::EndWarningLater() {
    co_await Wait{avisoDuration};
    isAvisoActive = false;
    SwitchEffectOff();
}

void EnemyAviso::SwitchEffectOff() {
    if (EdgeDetectionEffect* effect = edgeDetection.Get()) effect->SetEnabled(false);
}

LOCURA_REGISTER(EnemyAviso) {
    c.Field("audioAviso", &EnemyAviso::audioAviso);
    c.Field("avisoDuration", &EnemyAviso::avisoDuration);
    c.Field("edgeDetection", &EnemyAviso::edgeDetection);
    c.Field("playerCamera", &EnemyAviso::playerCamera);
    c.Field("playerAudioSource", &EnemyAviso::playerAudioSource);
    c.Field("isAvisoActive", &EnemyAviso::isAvisoActive);
    c.Field("hasActivatedEffect", &EnemyAviso::hasActivatedEffect);
}
