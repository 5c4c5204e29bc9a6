// A themed element: with `hasImage` the image on its object takes the theme's graphic colour,
// with `isText` the text on its object takes the theme's text colour. Without theme data, or
// without the image or text it is told to colour, it leaves the element as it is.
// Scene data: themeController, hasImage, isText.
#pragma once
#include "game/menu/ThemedUI.h"

class ThemedUIElement final : public ThemedUI {
public:
    bool hasImage = false;
    bool isText = false;

    void OnSkinUI() override;
};
