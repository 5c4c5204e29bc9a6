// An audio source whose volume follows a stored volume setting: `baseVolume` times the stored
// value, or silence while the matching mute is on, set when it starts and whenever the settings
// change. Meant for a source that does not go through the matching mixer group (it would be
// turned down twice).
// Scene data: baseVolume. The two kinds below pick the key.
#pragma once
#include "engine/core/Component.h"

class StoredVolumeSource : public locura::Component {
public:
    float baseVolume = 1;

    void ApplyVolume();
    void OnStart() override { ApplyVolume(); }

protected:
    StoredVolumeSource(float (*stored)(), bool (*muted)()) : stored(stored), muted(muted) {}

private:
    float (*stored)();
    bool (*muted)();
};

/// Follows "MusicVolume" and "Mobile_MuteMusic".
class MusicVolumeSource final : public StoredVolumeSource {
public:
    MusicVolumeSource();
};

/// Follows "SFXVolume" and "Mobile_MuteSfx".
class SFXVolumeSource final : public StoredVolumeSource {
public:
    SFXVolumeSource();
};
