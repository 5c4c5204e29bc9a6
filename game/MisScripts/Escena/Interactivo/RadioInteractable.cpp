/*
 * Keeps the broadcast, the music and the two enemies in step with one on/off value. OnStart and
 * Interact both go through SetRadioState, which sets every wired part on each call and not just
 * what changed. The volume callbacks track the player's presence separately, and it does not
 * decide whether a use works.
 */
#include "game/MisScripts/Escena/Interactivo/RadioInteractable.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/OneShotAtPoint.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/MisScripts/Escena/Interactivo/ReferenciasFaltantes.h"

using namespace locura;

void RadioInteractable::OnStart() {
    ComprobarReferencias(*this, {{"enemyChico", enemyChico.Get() != nullptr},
                                 {"enemyGrande", enemyGrande.Get() != nullptr},
                                 {"radioAudioSource", radioAudioSource.Get() != nullptr},
                                 {"backgroundMusic", backgroundMusic.Get() != nullptr},
                                 {"turnOffSound", turnOffSound != nullptr}});
    // Overrides any isRadioOn from the scene data: a radio saved as off still starts on, with the
    // small enemy shown and the big one hidden.
    SetRadioState(true);
}

void RadioInteractable::Interact() { SetRadioState(!isRadioOn); }

// Each reference is tested by itself, so a radio without music still swaps the enemies. A call
// with the current state is not filtered out: passing false twice asks for the click twice.
void RadioInteractable::SetRadioState(bool isOn) {
    isRadioOn = isOn;
    AudioSource* broadcast = radioAudioSource.Get();
    AudioSource* music = backgroundMusic.Get();
    if (broadcast) broadcast->SetEnabled(isOn);
    if (isOn) {
        if (music) music->UnPause();
    } else {
        // Switching the broadcast off stops every sound on its source, so the click plays
        // from a source of its own at the radio.
        OneShotAtPoint::Play(Object().GetWorld(), turnOffSound, GetTransform().Position());
        if (music) music->Pause();
    }
    // The enemies get opposite values from the same flag, so one replaces the other in a single
    // call.
    if (SceneObject* small = enemyChico.Get()) small->SetActive(isOn);
    if (SceneObject* big = enemyGrande.Get()) big->SetActive(!isOn);
}

// Other colliders, such as an enemy's, enter and leave without changing the flag.
void RadioInteractable::OnVolumeEnter(Collider& other) {
    if (other.Object().CompareTag("Player")) isPlayerNearby = true;
}

void RadioInteractable::OnVolumeLeave(Collider& other) {
    if (other.Object().CompareTag("Player")) isPlayerNearby = false;
}

LOCURA_REGISTER(RadioInteractable) {
    c.Base<Items>();
    c.Field("enemyChico", &RadioInteractable::enemyChico);
    c.Field("enemyGrande", &RadioInteractable::enemyGrande);
    c.Field("radioAudioSource", &RadioInteractable::radioAudioSource);
    c.Field("backgroundMusic", &RadioInteractable::backgroundMusic);
    c.Field("turnOffSound", &RadioInteractable::turnOffSound);
    c.Field("isRadioOn", &RadioInteractable::isRadioOn);
    c.Field("isPlayerNearby", &RadioInteractable::isPlayerNearby);
    c.Op("Interact", &RadioInteractable::Interact);
    c.Op("SetRadioState", &RadioInteractable::SetRadioState);
}
