// The player's lamp as the scares reach it: the first light on the first camera of the
// player's object. A scare forces its shadow mode while it lasts; afterwards the mode the
// player had chosen is put back, not a fixed "no shadows".
#pragma once
#include "engine/core/Ref.h"
#include "engine/render/Light.h"

namespace locura {
class SceneObject;
}

class LamparaJugador {
public:
    enum class Falta { Nada, Camara, Luz };

    /// The first camera on `player` or its descendants, then the first light on the camera's
    /// object or its descendants; nullptr with `falta` saying which was missing.
    static locura::Light* Buscar(const locura::SceneObject& player, Falta* falta = nullptr);

    /// Sets `mode` on `lamp`; the first forcing remembers the lamp's own setting.
    void Forzar(locura::Light& lamp, locura::LightShadows mode);
    /// Puts the remembered setting back after a forcing; a lamp not forced is left as it is.
    void Restaurar(locura::Light& lamp);
    bool Forzando() const { return forzada.Get() != nullptr; }

private:
    locura::Ref<locura::Light> forzada;
    locura::LightShadows ajuste = locura::LightShadows::None;
};
