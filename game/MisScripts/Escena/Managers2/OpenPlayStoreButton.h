// A button that opens the game's page in the app store. On its first frame it binds
// OpenPlayStore to the click of the button on its own object, if there is one.
// Scene data: playStoreURL.
#pragma once
#include "engine/core/Component.h"

#include <string>

class OpenPlayStoreButton final : public locura::Component {
public:
    std::string playStoreURL = "https://play.google.com/store/apps/details?id=com.locura.juego";

    void OpenPlayStore();

    void OnStart() override;
};
