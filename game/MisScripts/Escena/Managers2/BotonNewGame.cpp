/*
 * Turns a click into a reset save followed by a fade to the first scene. The order is check,
 * reset, fade, and a failed check stops both later steps.
 */
#include "game/MisScripts/Escena/Managers2/BotonNewGame.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/MisScripts/Escena/Managers2/BotonRequerido.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"
#include "game/MisScripts/UI/ScreenFade.h"

using namespace locura;

void BotonNewGame::OnStart() {
    if (Button* b = BotonRequerido(*this, "BotonNewGame")) b->AddListener([this] { NuevoJuego(); });
}

void BotonNewGame::NuevoJuego() {
    // Checked before BorrarDatos: a fade to a scene that cannot load leaves the screen black.
    if (sceneName.empty() || !SceneManager::IsSceneInGame(sceneName)) {
        Log::Error("BotonNewGame: la escena \"" + sceneName + "\" no está en el juego; la partida guardada no se borra");
        return;
    }
    // The reset comes before the fade starts, so a scene that reads the save on entry finds the
    // new record and not the old position and scene name.
    MiGameManager::BorrarDatos();
    ScreenFade::FadeOutEnEscena("BotonNewGame", sceneName);
}

LOCURA_REGISTER(BotonNewGame) {
    c.Field("sceneName", &BotonNewGame::sceneName);
    c.Op("NuevoJuego", &BotonNewGame::NuevoJuego);
}
