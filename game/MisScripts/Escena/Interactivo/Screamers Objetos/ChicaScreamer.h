// The wall-banging girl's volume: while the player stands in it the girl (`chicaAzota`) shows
// and the player's lamp casts hard shadows; leaving hides her and gives the lamp back its own
// shadow setting. Every visit does it again. Scene data: chicaAzota.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/MisScripts/Escena/Interactivo/Screamers Objetos/LamparaJugador.h"

namespace locura {
class SceneObject;
}

class ChicaScreamer final : public locura::Component {
public:
    locura::Ref<locura::SceneObject> chicaAzota;

    void OnStart() override;
    void OnVolumeStay(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

private:
    LamparaJugador lamp;
};
