// A back-to-menu button handler for scenes outside the menu: the first press fades to "Menu",
// later presses during the fade are ignored.
#pragma once
#include "engine/core/Component.h"

class SaveAyuda final : public locura::Component {
public:
    static constexpr const char* kMenu = "Menu";

    bool backToMenuButtonClicked = false;

    void PresionaBackToMenu();
};
