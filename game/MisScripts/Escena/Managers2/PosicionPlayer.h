// Sits on the player object: when the scene starts (before any first frame) it moves the
// player to the position the menu's continue read, if the save file names this scene and
// that position is not the origin.
#pragma once
#include "engine/core/Component.h"

class PosicionPlayer final : public locura::Component {
public:
    /// Squared distance below which the saved position counts as the origin (1e-5 away).
    static constexpr float kOrigenCuadrado = 9.9999994e-11f;

    void OnCreate() override;
};
