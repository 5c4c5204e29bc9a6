/*
 * The physics callbacks change the player's madness and start the drone, while OnFrame eases the
 * overlay's intensity and replays a drone that has ended. The two sides meet in intensityTarget
 * and isPlayingAudio, which the callbacks set and OnFrame reads. Colliders without the "Player"
 * tag are ignored.
 */
#include "game/MisScripts/Player/Salud/LocuraAffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorOverlayEffect.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"

#include <cmath>

using namespace locura;

void LocuraAffect::OnStart() {
    SceneObject* player = Object().GetWorld().FindWithTag("Player");
    if (!player) return;
    playerCamera = player->GetComponentInChildren<Camera>(true);
    // The overlay is looked up on the camera's own object; without one the zone still changes
    // madness and plays its drone.
    if (Camera* camera = playerCamera.Get()) overlay = camera->GetComponent<ColorOverlayEffect>();
    audioSource = GetComponent<AudioSource>();
}

void LocuraAffect::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    tiempoDentro = 0;
    isPlayingAudio = true;
}

void LocuraAffect::OnVolumeStay(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    // Time is added before it is used, so the first step already counts. With 20 ms steps and
    // locuraModificacionExterna 1, the steps add 0.02, 0.04, 0.06 and so on: 25.5 after one
    // second.
    tiempoDentro += Time::kPhysicsStep;
    LocuraSystem* locura = other.Object().GetComponent<LocuraSystem>();
    if (!locura) return;
    const float amount = locuraModificacionExterna * tiempoDentro;
    if (incrementarLocura) {
        locura->IncrementarLocura(amount);
        if (ColorOverlayEffect* effect = overlay.Get()) {
            effect->SetEnabled(true);
            intensityTarget = kOverlayTarget;
        }
    } else {
        locura->DecrementarLocura(amount);
    }
    KeepDronePlaying();
}

void LocuraAffect::KeepDronePlaying() {
    AudioSource* source = audioSource.Get();
    const AudioClipPtr& clip = ZoneClip();
    if (!source || !clip) return;
    // Restarting it every step would cut it off after 20 ms: it would never be heard.
    if (source->IsPlaying() && source->clip == clip) return;
    source->clip = clip;
    source->Play();
}

void LocuraAffect::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    isPlayingAudio = false;
    tiempoDentro = 0;
    if (ColorOverlayEffect* effect = overlay.Get()) {
        // The view clears at once because the effect is disabled; OnFrame still brings its stored
        // intensity down towards 0.
        intensityTarget = 0;
        effect->SetEnabled(false);
    }
}

void LocuraAffect::OnFrame() {
    ColorOverlayEffect* effect = overlay.Get();
    if (effect && incrementarLocura) {
        const float step = intensitySpeed * Time::DeltaTime();
        const float current = effect->Intensity();
        const float difference = intensityTarget - current;
        // The last step lands exactly on the target; a full step would overshoot and swing around
        // it. At the default speed of 16 per second, going from 0 to 18 takes about 1.1 seconds.
        if (std::fabs(difference) <= step) effect->SetIntensity(intensityTarget);
        else effect->SetIntensity(current + (difference > 0 ? step : -step));
    }
    AudioSource* source = audioSource.Get();
    // Covers a clip that runs out between two physics steps while the player is inside.
    if (isPlayingAudio && source && !source->IsPlaying()) source->Play();
}

LOCURA_REGISTER(LocuraAffect) {
    c.Field("locuraModificacionExterna", &LocuraAffect::locuraModificacionExterna);
    c.Field("incrementarLocura", &LocuraAffect::incrementarLocura);
    c.Field("audioIncremento", &LocuraAffect::audioIncremento);
    c.Field("audioDecremento", &LocuraAffect::audioDecremento);
    c.State("tiempoDentro", &LocuraAffect::tiempoDentro);
    c.State("intensityTarget", &LocuraAffect::intensityTarget);
    c.State("intensitySpeed", &LocuraAffect::intensitySpeed);
    c.State("isPlayingAudio", &LocuraAffect::isPlayingAudio);
}
