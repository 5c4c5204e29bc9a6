#include "engine/ui/Utf8.h"

namespace locura {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// The length a lead byte announces and the bits it carries; 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) return bits = lead, 1;
    if ((lead & 0xE0) == 0xC0) return bits = lead & 0x1F, 2;
    if ((lead & 0xF0) == 0xE0) return bits = lead & 0x0F, 3;
    if ((lead & 0xF8) == 0xF0) return bits = lead & 0x07, 4;
    return 0;
}

/// The smallest code point each length may carry; anything below is an overlong form.
constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};

} // namespace

char32_t Utf8::Next(std::string_view text, size_t& at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    char32_t value = 0;
    const int length = SequenceLength(lead, value);
    if (length == 0 || at + static_cast<size_t>(length) > text.size()) return ++at, kReplacement;
    for (int i = 1; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
        if (!IsContinuation(byte)) return ++at, kReplacement;
        value = (value << 6) | (byte & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < kSmallest[length] || value > 0x10FFFF || surrogate) return ++at, kReplacement;
    at += static_cast<size_t>(length);
    return value;
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) out.push_back(Next(text, at));
    return out;
}

} // namespace locura
