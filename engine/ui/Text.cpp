/*
 * Counts and cuts UTF-8 text by looking for lead bytes, without decoding it, and registers the
 * text element's fields and setter with its base type.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace locura {
namespace {

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

size_t Text::CodePointCount(std::string_view utf8) {
    size_t count = 0;
    for (char byte : utf8)
        if (!IsContinuationByte(byte)) ++count;
    return count;
}

std::string_view Text::CodePointPrefix(std::string_view utf8, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (IsContinuationByte(utf8[i])) continue;
        // Tested only at a lead byte, so the cut falls between characters: with count 1, a
        // two-byte letter followed by "b" is cut at i = 2.
        if (seen == count) return utf8.substr(0, i);
        ++seen;
    }
    return utf8;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Text, "Text") {
    using locura::Text;
    c.Base<locura::Graphic>();
    c.Field("text", &Text::text);
    c.Field("fontSize", &Text::fontSize);
    c.Field("alignment", &Text::alignment);
    c.Field("font", &Text::font);
    c.Op("SetText", &Text::SetText);
}
