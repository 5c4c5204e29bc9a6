// Base of the menu's themed elements: holds the theme data and re-skins its element when it is
// created and on every frame, so a theme change shows at once. Only its kinds (ThemedUIElement)
// go into scenes: the base has nothing of its own to colour.
// Scene data: themeController.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/menu/ThemedUIData.h"

class ThemedUI : public locura::Component {
public:
    locura::Ref<ThemedUIData> themeController;

    /// Applies the theme data's current colours to the element.
    virtual void OnSkinUI() = 0;

    void OnCreate() override { OnSkinUI(); }
    void OnFrame() override { OnSkinUI(); }
};
