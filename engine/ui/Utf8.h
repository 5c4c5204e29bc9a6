// UTF-8 to code points for drawing text. Malformed input (stray continuation bytes, truncated
// or overlong sequences, surrogates, values past U+10FFFF) never stops decoding: each bad
// byte becomes one U+FFFD and decoding carries on with the next byte.
#pragma once
#include <string>
#include <string_view>

namespace locura {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    /// Decodes one code point at `text[at]` and moves `at` past it. `at` must be < text.size().
    static char32_t Next(std::string_view text, size_t& at);
    /// Every code point of `text`.
    static std::u32string Decode(std::string_view text);
};

} // namespace locura
