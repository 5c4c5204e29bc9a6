// Makes a trigger volume remember, across runs, that the player crossed it: the crossing is
// stored under `saveKey` in the preferences store and flushed at once; on a later visit the
// collider of this object starts switched off, for every component that listens to it.
// Scene data: saveKey (triggers with the default key share one remembered state).
#pragma once
#include "engine/core/Component.h"

#include <string>

class ObjetoSaveTrigger final : public locura::Component {
public:
    std::string saveKey = "SaveTriggerActivated";
    bool hasBeenTriggered = false;

    void OnStart() override;
    void OnVolumeEnter(locura::Collider& other) override;
};
