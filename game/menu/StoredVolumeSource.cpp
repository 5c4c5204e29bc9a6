/*
 * Sets the volume of the audio source on the same object from two functions given at construction,
 * one for the level and one for the mute. The two kinds differ only in that pair.
 */
#include "game/menu/StoredVolumeSource.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "game/menu/GameSettings.h"

void StoredVolumeSource::ApplyVolume() {
    locura::AudioSource* source = GetComponent<locura::AudioSource>();
    if (!source) return;
    // Assigned, not multiplied into the current volume, so repeated calls do not compound.
    source->volume = muted() ? 0.0f : baseVolume * stored();
}

MusicVolumeSource::MusicVolumeSource() : StoredVolumeSource(&GameSettings::MusicVolume, &GameSettings::MuteMusic) {}
SFXVolumeSource::SFXVolumeSource() : StoredVolumeSource(&GameSettings::SFXVolume, &GameSettings::MuteSfx) {}

LOCURA_REGISTER(StoredVolumeSource) {
    c.Field("baseVolume", &StoredVolumeSource::baseVolume);
    c.Op("ApplyVolume", &StoredVolumeSource::ApplyVolume);
}
LOCURA_REGISTER(MusicVolumeSource) { c.Base<StoredVolumeSource>(); }
LOCURA_REGISTER(SFXVolumeSource) { c.Base<StoredVolumeSource>(); }
