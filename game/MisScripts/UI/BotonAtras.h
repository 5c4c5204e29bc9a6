// The system back button (Escape on a desktop): taps the first of `botones` that a finger
// could tap now (shown, enabled, interactable), so back does exactly what that screen's own
// button does. Listed from the innermost screen out: in a level the pause panel's resume, then
// the pause button; in the menu each screen's back button, then the exit button (which asks).
// With none of them showing (a load under way) back does nothing. Scene data: botones.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace locura {
class Button;
}

class BotonAtras final : public locura::Component {
public:
    static constexpr const char* kTecla = "Escape";

    std::vector<locura::Ref<locura::Button>> botones;

    /// What a press of back does now.
    void Atras();

    void OnFrame() override;
};
