/*
 * Copies the theme's current colours onto the image and text of its own object, again on each
 * call, so it keeps no record of the last theme.
 */
#include "game/menu/ThemedUIElement.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ThemedUIElement::OnSkinUI() {
    const ThemedUIData* theme = themeController.Get();
    if (!theme) return;
    if (hasImage)
        if (locura::Image* image = GetComponent<locura::Image>()) image->color = theme->currentColor;
    // Text colours are stored as bytes and need scaling: 255 becomes 1.0.
    if (isText)
        if (locura::Text* text = GetComponent<locura::Text>()) text->color = theme->TextColorAsFloats();
}

LOCURA_REGISTER(ThemedUIElement) {
    c.Base<ThemedUI>();
    c.Field("hasImage", &ThemedUIElement::hasImage);
    c.Field("isText", &ThemedUIElement::isText);
}
