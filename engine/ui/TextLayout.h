// Places the characters of a text in a rectangle: lines broken at '\n' and, where a line is
// wider than the rectangle, at the last space that fits (a longer word stays whole); each
// line aligned left, centred or right, the block aligned to the top, middle or bottom. Lines
// that do not fit in height still show. Positions are screen pixels, origin at the bottom left.
#pragma once
#include "engine/ui/FontAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string_view>
#include <vector>

namespace locura {

struct PlacedGlyph {
    char32_t character = 0;
    /// Where the glyph's bitmap lands on the screen: x, y (bottom left), width, height.
    glm::vec4 rect{0};
    /// The bitmap's place in the atlas: x, y (from the top), width, height, in atlas pixels.
    glm::ivec4 atlasRect{0};
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;  // drawable ones only (no spaces)
    int lines = 0;
    /// The union of the lines' boxes (ascent to descent, pen start to end).
    UiRect bounds;
};

class TextLayout {
public:
    /// Lays out `utf8` at an em of `pixelSize` screen pixels. Sizes above the atlas's largest
    /// are rasterized at that size and scaled up.
    static TextBlock Lay(FontAtlas& font, std::string_view utf8, float pixelSize, TextAnchor alignment,
                         const UiRect& rect);
};

} // namespace locura
