/*
 * Leads from a player's entry to a scene change, with optional effects on the way. OnStart looks
 * up the player's camera and its noise effect in advance; the entry then starts a routine that
 * waits, runs the effects if they are enabled, waits again and asks ScreenFade for the new scene.
 * Missing objects, effect or sound are skipped and do not hold up the change.
 */
#include "game/MisScripts/Escena/Mis Triggers/SceneChangeTrigger.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/FilmNoiseEffect.h"
#include "game/MisScripts/UI/ScreenFade.h"

using namespace locura;

void SceneChangeTrigger::OnStart() {
    SceneObject* player = Object().GetWorld().FindWithTag("Player");
    // Without a tagged player, the camera and effect references keep what the scene data gave
    // them.
    if (!player) return;
    playerCamera = player->GetComponentInChildren<Camera>();
    // The effect is looked up on the camera's own object, and only when a camera was found.
    if (Camera* camera = playerCamera.Get()) noiseEffect = camera->GetComponent<FilmNoiseEffect>();
}

void SceneChangeTrigger::OnVolumeEnter(Collider& other) {
    if (other.Object().CompareTag("Player")) StartRoutine(CambiarEscena());
}

Routine SceneChangeTrigger::CambiarEscena() {
    // This wait applies with or without events; the second one belongs to the events. With waits
    // of 2 and 3 seconds, the fade is requested after 5 seconds with events and after 2 without.
    co_await Wait{waitTimeBeforeEvents};
    if (enableEvents) {
        ActivateObjects();
        if (FilmNoiseEffect* noise = noiseEffect.Get()) noise->SetEnabled(true);
        PlayEventSound();
        co_await Wait{timeBeforeSceneChange};
    }
    ScreenFade::FadeOutEnEscena("SceneChangeTrigger", sceneName);
}

void SceneChangeTrigger::ActivateObjects() {
    for (const auto& objeto : objectsToActivate)
        if (SceneObject* o = objeto.Get()) o->Activate();
}

// Needs both a source and a clip; with either one missing, the source keeps its current clip and
// nothing is started.
void SceneChangeTrigger::PlayEventSound() {
    AudioSource* source = audioSource.Get();
    if (!source || !eventSound) return;
    source->clip = eventSound;
    source->Play();
}

LOCURA_REGISTER(SceneChangeTrigger) {
    c.Field("sceneName", &SceneChangeTrigger::sceneName);
    c.Field("playerCamera", &SceneChangeTrigger::playerCamera);
    c.Field("noiseEffect", &SceneChangeTrigger::noiseEffect);
    c.Field("enableEvents", &SceneChangeTrigger::enableEvents);
    c.Field("waitTimeBeforeEvents", &SceneChangeTrigger::waitTimeBeforeEvents);
    c.Field("timeBeforeSceneChange", &SceneChangeTrigger::timeBeforeSceneChange);
    c.Field("objectsToActivate", &SceneChangeTrigger::objectsToActivate);
    c.Field("audioSource", &SceneChangeTrigger::audioSource);
    c.Field("eventSound", &SceneChangeTrigger::eventSound);
    c.Op("ActivateObjects", &SceneChangeTrigger::ActivateObjects);
    c.Op("PlayEventSound", &SceneChangeTrigger::PlayEventSound);
}
