// The font atlas on the default font (DejaVu Sans): the game's languages have their glyphs,
// glyphs land in the texture where they say, and a missing font is one line, not a crash.
#include "engine/core/Log.h"
#include "engine/ui/FontAtlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace locura {
namespace {

// Starts every test from the default path and an emptied cache, so glyph counts, atlas height and
// texture versions owe nothing to an earlier test. The path and the cache belong to FontAtlas
// itself, not to the fixture, which is why TearDown resets them again.
class FontAtlasTest : public ::testing::Test {
protected:
    // A member, so it is capturing before SetUp runs and holds whatever Default() logged when the
    // skip message dumps it.
    LogCapture log;
    void SetUp() override {
        FontAtlas::SetDefaultPath("");
        FontAtlas::ClearCache();
        font = FontAtlas::Default();
        // Skipping here keeps the test body from running, so the tests use the pointer without
        // checking it.
        if (!font) GTEST_SKIP() << "the default font is not installed: " << log.Dump();
    }
    void TearDown() override {
        FontAtlas::SetDefaultPath("");
        FontAtlas::ClearCache();
    }
    /// Sum of the alpha values inside a glyph's place in the atlas, read from the texture.
    int Coverage(const FontGlyph& g) const {
        // Reads the texture, not the atlas's own pending pixels: a glyph added since the last
        // Flush must be flushed before it is measured.
        const Bitmap& pixels = font->GetTexture()->Pixels();
        int sum = 0;
        for (int y = 0; y < g.size.y; ++y)
            for (int x = 0; x < g.size.x; ++x) sum += pixels.At(g.atlasPosition.x + x, g.atlasPosition.y + y)[3];
        return sum;
    }
    FontAtlas* font = nullptr;
};

TEST_F(FontAtlasTest, LatinAccentsAndCyrillicHaveGlyphsWithInkInTheTexture) {
    for (char32_t c : {U'Ñ', U'ã', U'Я', U'é', U'ж', U'A'}) {
        EXPECT_TRUE(font->HasCharacter(c)) << static_cast<uint32_t>(c);
        const FontGlyph g = font->Glyph(c, 32);
        EXPECT_TRUE(g.inFont);
        EXPECT_GT(g.size.x, 4);
        EXPECT_GT(g.size.y, 8);
        EXPECT_GT(g.advance, 10);
        font->Flush();
        // 255 * 10 is the ink of ten fully opaque pixels, enough to tell a drawn letter from an
        // empty place.
        EXPECT_GT(Coverage(g), 255 * 10) << "the glyph's pixels are in the atlas";
    }
}

TEST_F(FontAtlasTest, CapitalsWithAccentsRiseAboveTheirPlainLetter) {
    const FontGlyph plain = font->Glyph(U'N', 40);
    const FontGlyph tilde = font->Glyph(U'Ñ', 40);
    EXPECT_GT(tilde.bearing.y, plain.bearing.y) << "the tilde sits above the cap height";
    // The bearing is the height of the glyph's top above the baseline, so taking away its height
    // leaves its bottom edge: a top of 29 and a height of 29 give 0. One pixel is allowed for
    // rounding.
    EXPECT_NEAR(plain.bearing.y - static_cast<float>(plain.size.y), 0.0f, 1.0f) << "caps stand on the baseline";
    EXPECT_LT(plain.bearing.y, font->Metrics(40).ascent);
}

TEST_F(FontAtlasTest, SpacesAreBlankAndUnknownCharactersAreNotInTheFont) {
    const FontGlyph space = font->Glyph(U' ', 20);
    EXPECT_TRUE(space.inFont);
    EXPECT_EQ(space.size, glm::ivec2(0));
    EXPECT_GT(space.advance, 0);
    EXPECT_FALSE(font->HasCharacter(0x10FFFD));  // a private-use code point
    EXPECT_FALSE(font->Glyph(0x10FFFD, 20).inFont);
}

TEST_F(FontAtlasTest, EachSizeIsItsOwnGlyphAndRepeatsAreCached) {
    const FontGlyph small = font->Glyph(U'Я', 12);
    const FontGlyph large = font->Glyph(U'Я', 48);
    // 48 is four times 12; asking for more than three times leaves room for rounding to whole
    // pixels at the small size.
    EXPECT_GT(large.size.y, 3 * small.size.y);
    // Counted once both sizes are in, so a repeated request that rasterized again would raise it.
    const int count = font->GlyphCount();
    font->Glyph(U'Я', 12);
    EXPECT_EQ(font->GlyphCount(), count);
    EXPECT_EQ(font->Glyph(U'Я', 100000).size, font->Glyph(U'Я', FontAtlas::kMaxPixelSize).size) << "clamped";
}

TEST_F(FontAtlasTest, GrowsWhenFullWithoutMovingEarlierGlyphs) {
    const FontGlyph first = font->Glyph(U'Я', 60);
    font->Flush();
    // The ink before growth is the reference for the last check, which would fail if growing lost
    // or shifted the pixels already drawn.
    const int firstInk = Coverage(first);
    const int startHeight = font->Size().y;
    // The range runs from U+0410 to U+044F without gaps, 32 capitals and 32 small letters.
    for (char32_t c = U'А'; c <= U'я'; ++c) font->Glyph(c, 120);  // 64 large glyphs
    font->Flush();
    EXPECT_GT(font->Size().y, startHeight);
    EXPECT_EQ(font->Size().x, FontAtlas::kAtlasWidth);
    EXPECT_EQ(font->GetTexture()->Height(), font->Size().y) << "the texture follows on Flush";
    // The glyph is asked for again, so both its stored place and its pixels must have survived the
    // growth.
    EXPECT_EQ(Coverage(font->Glyph(U'Я', 60)), firstInk);
    EXPECT_EQ(log.Count(LogLevel::Warn, ""), 0);
}

TEST_F(FontAtlasTest, FlushChangesTheTextureOnlyWhenGlyphsWereAdded) {
    font->Glyph(U'a', 18);
    font->Flush();
    // The second request for 'a' is served from the cache and leaves Flush nothing to upload; 'b'
    // is new, so the version must rise after it.
    const uint64_t version = font->GetTexture()->Version();
    font->Glyph(U'a', 18);
    font->Flush();
    EXPECT_EQ(font->GetTexture()->Version(), version);
    font->Glyph(U'b', 18);
    font->Flush();
    EXPECT_GT(font->GetTexture()->Version(), version);
}

// Does not use the fixture, which would skip this test wherever the default font is not installed,
// although no real font is needed here.
TEST(FontAtlasFiles, MissingOrBadDefaultFontIsOneWarningAndNoFont) {
    LogCapture log;
    const auto dir = std::filesystem::temp_directory_path() / "locura-font-test";
    std::filesystem::create_directories(dir);
    const auto notAFont = dir / "notes.ttf";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // atlas reads it.
    std::ofstream(notAFont) << "not a font";
    struct Case {
        std::string path;
        const char* why;
    };
    for (const Case& c : {Case{(dir / "absent.ttf").string(), "cannot be read"}, Case{notAFont.string(), "not a TrueType font"}}) {
        log.Clear();
        FontAtlas::SetDefaultPath(c.path);
        EXPECT_EQ(FontAtlas::Default(), nullptr);
        // The second call must remember the failure: two calls, still one warning. The next path
        // is tried afresh, since its own warning is expected too.
        EXPECT_EQ(FontAtlas::Default(), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warn, c.why), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Warn, c.path), 1) << "the line names the file";
    }
    // Puts the default path back before the files go, so later tests do not inherit a path to a
    // broken font.
    FontAtlas::SetDefaultPath("");
    FontAtlas::ClearCache();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace locura
