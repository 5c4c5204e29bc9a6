// A save point: a player walking into its trigger volume writes the scene and the player's
// position to the save file (keeping the language). Every entry saves again.
#pragma once
#include "engine/core/Component.h"

class TriggerGuardar final : public locura::Component {
public:
    void OnVolumeEnter(locura::Collider& other) override;
};
