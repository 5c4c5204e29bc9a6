// The menu's shared colour record: three colour pairs, one per theme, and the pair in use
// (`currentColor` for graphics, `textColor` for text) that the themed elements read. The menu
// manager copies a theme's pair into the current one.
// Scene data: custom1Color, custom1TextColor, custom2Color, custom2TextColor, custom3Color,
// custom3TextColor, currentColor, textColor (text colours as four bytes, 0..255).
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <glm/glm.hpp>

using Color32 = glm::vec<4, uint8_t, glm::defaultp>;

class ThemedUIData final : public locura::Component {
public:
    glm::vec4 custom1Color{0.55f, 0.08f, 0.08f, 1};
    Color32 custom1TextColor{235, 225, 210, 255};
    glm::vec4 custom2Color{0.16f, 0.3f, 0.22f, 1};
    Color32 custom2TextColor{220, 235, 220, 255};
    glm::vec4 custom3Color{0.2f, 0.22f, 0.32f, 1};
    Color32 custom3TextColor{225, 228, 240, 255};

    glm::vec4 currentColor{1};
    Color32 textColor{255, 255, 255, 255};

    /// `textColor` as a graphic colour (each byte divided by 255).
    glm::vec4 TextColorAsFloats() const { return glm::vec4(textColor) / 255.0f; }
};

/// Four whole numbers 0..255.
template <>
struct locura::Codec<Color32> {
    static bool Read(const Json& j, Color32& v, ReadContext& ctx, std::string& err);
    static Json Write(const Color32& v);
};
