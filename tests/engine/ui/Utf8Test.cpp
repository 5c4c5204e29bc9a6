/*
 * Checks how bytes become code points, both for whole strings through Decode and one step at a
 * time through Next, and that bad input gives replacement characters while decoding carries on.
 */
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace locura {
namespace {

constexpr char32_t kBad = Utf8::kReplacement;

TEST(Utf8, DecodesEveryLengthAndReplacesEachBadByteOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // Some literals are split in two because a hex escape takes in all hex digits that follow:
    // "\x80b" would be a single escape, not a byte and a letter.
    const std::vector<Case> cases = {
        {"ascii", "Abc", U"Abc"},
        {"two bytes", "Ñã", U"Ñã"},
        {"cyrillic", "Я сон", U"Я сон"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80" "b", {U'a', kBad, U'b'}},
        {"lead without its tail at the end", "a\xC3", {U'a', kBad}},
        {"lead followed by a plain byte", "\xD0" "A", {kBad, U'A'}},
        {"truncated four-byte form", "\xF0\x9F\x98", {kBad, kBad, kBad}},
        {"overlong slash", "\xC0\xAF", {kBad, kBad}},
        {"surrogate half", "\xED\xA0\x80", {kBad, kBad, kBad}},
        {"past the last code point", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
        {"byte that never leads", "\xFF" "z", {kBad, U'z'}},
        {"empty", "", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::Decode(c.bytes), c.expected) << c.name;
}

// Next moves `at` itself: the two-byte letter takes it to 2, the stray byte to 3 and the z to 4,
// the end.
TEST(Utf8, NextStepsOverOneCodePointAtATime) {
    const std::string text = "Я\x80z";
    size_t at = 0;
    EXPECT_EQ(Utf8::Next(text, at), U'Я');
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(Utf8::Next(text, at), kBad);
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(Utf8::Next(text, at), U'z');
    EXPECT_EQ(at, text.size());
}

} // namespace
} // namespace locura
