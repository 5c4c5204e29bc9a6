// The menu's continue button: on its first frame it binds ContinuarJuego to the click of the
// button on its own object; without a button it logs an error and stays inert.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace locura {
class Button;
}

class BotonContinuar final : public locura::Component {
public:
    locura::Ref<locura::Button> boton;

    /// Continues from the save file (fades to the saved scene; nothing without a file).
    void ContinuarJuego();

    void OnStart() override;
};
