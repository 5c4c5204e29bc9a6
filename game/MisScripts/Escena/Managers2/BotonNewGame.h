// The menu's new-game button: on its first frame it binds NuevoJuego to the click of the button
// on its own object; without a button it logs an error and stays inert.
// Scene data: sceneName (the first scene of a new game).
#pragma once
#include "engine/core/Component.h"

#include <string>

class BotonNewGame final : public locura::Component {
public:
    std::string sceneName;

    /// Resets the save file keeping the language, then fades to `sceneName`. A name that is not
    /// a scene of the game is refused first with an ERROR, so the save is not lost.
    void NuevoJuego();

    void OnStart() override;
};
