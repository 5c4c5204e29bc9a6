// The volume that fires a scare: a player walking in calls ActivateObject() of the Items on
// `screamerObject`; walking out switches the volume's collider off, so it fires once per
// scene load. For the spider the player's lamp casts hard shadows while the spider is
// visible; before and after, the lamp keeps the shadow setting the player chose.
// Scene data: screamerObject, isSpiderScreamer.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/LamparaJugador.h"

namespace locura {
class Light;
class SceneObject;
}

class ScreamerTrigger final : public locura::Component {
public:
    locura::Ref<locura::SceneObject> screamerObject;
    bool isSpiderScreamer = false;
    locura::Ref<locura::Light> playerLight;

    void OnStart() override;
    void OnFrame() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

private:
    LamparaJugador lamp;
};
