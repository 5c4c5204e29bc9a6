// The main menu: on its first frame shows the continue button's object only when the save
// file names a scene; OpenURL opens the maker's page.
// Scene data: botonContinuar, makerURL.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

class MenuScript final : public locura::Component {
public:
    locura::Ref<locura::SceneObject> botonContinuar;
    std::string makerURL = "https://play.google.com/store/apps/developer?id=Locura";

    void OpenURL();

    void OnStart() override;
};
