/*
 * Each frame the controller's running and walking states are compared with two flags, and sound
 * starts or stops only when a state and its flag differ. A start goes through a play method that
 * asks the controller again, then PlayRandom sets the volume of the one shared source and plays a
 * random clip. An end stops that whole source.
 */
#include "game/MisScripts/Player/PlayerSoundCorre.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "game/controller/MovementController.h"

using namespace locura;

void PlayerSoundCorre::OnFrame() {
    if (!movementController) return;
    const bool running = ControllerRuns();
    // The flag is set even if the list is empty or the source is missing, so a start is tried once
    // per run, not once per frame.
    if (running && !isPlayingRunningSound) {
        PlaySonidoRunning();
        isPlayingRunningSound = true;
    } else if (!running && isPlayingRunningSound) {
        StopSource();
        isPlayingRunningSound = false;
    }
    const bool walking = ControllerWalks();
    // Walking comes second: when both states begin in one frame, the source's volume ends at
    // walkingVolume.
    if (walking && !isPlayingWalkingSound) {
        PlaySonidoWalking();
        isPlayingWalkingSound = true;
    } else if (!walking && isPlayingWalkingSound) {
        StopSource();
        isPlayingWalkingSound = false;
    }
}

void PlayerSoundCorre::PlaySonidoStartRun() {
    if (sonidosStartRun.empty()) return;
    PlayRandom(sonidosStartRun, runningVolume);
}

void PlayerSoundCorre::PlaySonidoRunning() {
    if (sonidosRunning.empty()) return;
    if (!ControllerRuns()) return StopSource();
    PlayRandom(sonidosRunning, runningVolume);
}

void PlayerSoundCorre::PlaySonidoWalking() {
    if (sonidosWalking.empty()) return;
    if (!ControllerWalks()) {
        // Not walking: only the volume is set, nothing plays.
        if (AudioSource* source = audioSource.Get()) source->volume = runningVolume;
        return;
    }
    PlayRandom(sonidosWalking, walkingVolume);
}

void PlayerSoundCorre::PlayRandom(const std::vector<AudioClipPtr>& clips, float volume) {
    // Callers must rule out an empty list first, since there would be no element to pick.
    const AudioClipPtr& clip = clips[static_cast<size_t>(Random::Range(static_cast<int>(clips.size())))];
    AudioSource* source = audioSource.Get();
    if (!source) return;
    source->volume = volume;
    // An empty slot in the list plays nothing, though the volume has already changed.
    if (clip) source->PlayOneShot(clip);
}

void PlayerSoundCorre::StopSource() {
    if (AudioSource* source = audioSource.Get()) source->Stop();
}

bool PlayerSoundCorre::ControllerRuns() const {
    const MovementController* controller = movementController.Get();
    return controller && controller->isRunning;
}

bool PlayerSoundCorre::ControllerWalks() const {
    const MovementController* controller = movementController.Get();
    return controller && controller->IsWalking();
}

LOCURA_REGISTER(PlayerSoundCorre) {
    using P = PlayerSoundCorre;
    c.Field("sonidosStartRun", &P::sonidosStartRun);
    c.Field("sonidosRunning", &P::sonidosRunning);
    c.Field("sonidosWalking", &P::sonidosWalking);
    c.Field("audioSource", &P::audioSource);
    c.Field("movementController", &P::movementController);
    // If scene data loads this as true, the first run starts no clip until running has ended once.
    c.Field("isPlayingRunningSound", &P::isPlayingRunningSound);
    c.Field("isPlayingWalkingSound", &P::isPlayingWalkingSound);
    c.Field("runningVolume", &P::runningVolume);
    c.Field("walkingVolume", &P::walkingVolume);
    c.Op("PlaySonidoStartRun", &P::PlaySonidoStartRun);
    c.Op("PlaySonidoRunning", &P::PlaySonidoRunning);
    c.Op("PlaySonidoWalking", &P::PlaySonidoWalking);
}
