// A text element: UTF-8 text drawn in its rectangle with a font size and an alignment.
// Scene data: color, raycastTarget, text, fontSize, alignment, font (optional; the default
// font covers Latin and Cyrillic).
#pragma once
#include "engine/core/Codec.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <string_view>

namespace locura {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    AssetRef font;
    /// The interface draws at most this many characters of a text (a page is a few thousand):
    /// beyond it laying out every frame would cost more than the frame.
    static constexpr size_t kMaxDrawnCharacters = 10000;
    /// Set by the overlay once it has warned that this text is cut.
    mutable bool warnedTooLong = false;

    void SetText(std::string value) { text = std::move(value); }
    /// Characters (code points), not bytes: "Сон" is three.
    size_t CharacterCount() const { return CodePointCount(text); }

    static size_t CodePointCount(std::string_view utf8);
    /// The first `count` characters, never cutting a character in two.
    static std::string_view CodePointPrefix(std::string_view utf8, size_t count);
};

} // namespace locura

LOCURA_ENUM(locura::TextAnchor, {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                                 {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                                 {"LowerRight", 8}});
