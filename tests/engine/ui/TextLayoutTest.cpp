// Text placed in its rectangle: alignment in both directions, line breaks and word wrap,
// scaling past the largest rasterized size.
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace locura {
namespace {

// Lays text out with the default font in one fixed box and compares glyph rectangles with the
// box's edges. The font is borrowed from the atlas, and its cache is not cleared between tests, so
// they must not rely on it being empty.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops a path that another test in the same process may have set.
        FontAtlas::SetDefaultPath("");
        font = FontAtlas::Default();
        if (!font) GTEST_SKIP() << "the default font is not installed";
    }
    TextBlock Lay(std::string_view text, TextAnchor anchor, float size = 30) const {
        return TextLayout::Lay(*font, text, size, anchor, box);
    }
    FontAtlas* font = nullptr;
    // Spans x 100..500 and y 200..500 with y growing upwards, so the top edge is at y = 500.
    const UiRect box{glm::vec2(100, 200), glm::vec2(400, 300)};
};

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockAgainstTheMatchingEdges) {
    struct Case {
        TextAnchor anchor;
        int column;  // -1 left, 0 centre, 1 right
        int row;     // -1 top, 0 middle, 1 bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, -1, -1},   {TextAnchor::UpperCenter, 0, -1},  {TextAnchor::UpperRight, 1, -1},
        {TextAnchor::MiddleLeft, -1, 0},   {TextAnchor::MiddleCenter, 0, 0},  {TextAnchor::MiddleRight, 1, 0},
        {TextAnchor::LowerLeft, -1, 1},    {TextAnchor::LowerCenter, 0, 1},   {TextAnchor::LowerRight, 1, 1},
    };
    for (const Case& c : cases) {
        const TextBlock block = Lay("Сон", c.anchor);
        ASSERT_EQ(block.glyphs.size(), 3u);
        const UiRect& b = block.bounds;
        // Measures the gap between the block's edge and the box's edge on the side the anchor
        // names, or between the two centres; it should be zero.
        const float x = c.column < 0 ? b.min.x - box.min.x : c.column == 0 ? b.Center().x - box.Center().x : b.Max().x - box.Max().x;
        const float y = c.row < 0 ? b.Max().y - box.Max().y : c.row == 0 ? b.Center().y - box.Center().y : b.min.y - box.min.y;
        // The slack of about a pixel allows for glyphs being moved to whole pixels.
        EXPECT_NEAR(x, 0, 1.01f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(y, 0, 1.01f) << static_cast<int>(c.anchor);
        for (const PlacedGlyph& g : block.glyphs) {
            // A glyph's bitmap may reach slightly past the measured block, so 2 pixels are allowed
            // on either side.
            EXPECT_GE(g.rect.x, b.min.x - 2);
            EXPECT_LE(g.rect.x + g.rect.z, b.Max().x + 2);
        }
    }
}

TEST_F(TextLayoutTest, GlyphsFollowEachOtherLeftToRightOnOneBaseline) {
    const TextBlock block = Lay("НИН", TextAnchor::UpperLeft);
    ASSERT_EQ(block.glyphs.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        // The rectangle holds x, y, width and height, so this is the previous glyph's right edge,
        // less one pixel of permitted overlap.
        EXPECT_GT(block.glyphs[i].rect.x, block.glyphs[i - 1].rect.x + block.glyphs[i - 1].rect.z - 1);
        EXPECT_FLOAT_EQ(block.glyphs[i].rect.y, block.glyphs[0].rect.y) << "same letters, same baseline";
    }
    EXPECT_EQ(block.glyphs[0].rect.x, std::round(block.glyphs[0].rect.x)) << "whole pixels at the raster size";
}

TEST_F(TextLayoutTest, NewlinesAndWrappingMakeLinesThatFitTheWidth) {
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"uno dos", 400, 1},
        {"uno\ndos", 400, 2},
        {"uno\n\ndos", 400, 3},                   // an empty line keeps its height
        {"uno dos tres cuatro cinco seis siete", 200, 3},
        {"Supercalifragilístico", 50, 1},         // a word longer than the box stays whole
        {"a  b", 1, 2},                           // spaces between words never start a line
    };
    for (const Case& c : cases) {
        const UiRect narrow{box.min, glm::vec2(c.width, box.size.y)};
        const TextBlock block = TextLayout::Lay(*font, c.text, 30, TextAnchor::UpperLeft, narrow);
        EXPECT_EQ(block.lines, c.lines) << c.text;
        // True where the width alone broke the line; text with its own newlines says nothing about
        // wrapping.
        const bool wrapped = c.lines > 1 && std::string_view(c.text).find('\n') == std::string_view::npos;
        // Leaves out the box of width 1, where even a single letter is wider than the box and
        // cannot fit.
        if (wrapped && c.width > 100) {
            EXPECT_LE(block.bounds.size.x, c.width + 1) << c.text;
        }
    }
}

TEST_F(TextLayoutTest, LinesStepDownByTheLineHeight) {
    const TextBlock block = Lay("Я\nЯ", TextAnchor::UpperLeft);
    ASSERT_EQ(block.glyphs.size(), 2u);
    // The upper line has the larger y, so the first glyph minus the second gives a positive step.
    EXPECT_NEAR(block.glyphs[0].rect.y - block.glyphs[1].rect.y, font->Metrics(30).lineHeight, 1.01f);
}

TEST_F(TextLayoutTest, SizesPastTheLargestRasterAreScaledUp) {
    const float huge = FontAtlas::kMaxPixelSize * 2.0f;
    const TextBlock big = Lay("Я", TextAnchor::UpperLeft, huge);
    const TextBlock max = Lay("Я", TextAnchor::UpperLeft, FontAtlas::kMaxPixelSize);
    ASSERT_EQ(big.glyphs.size(), 1u);
    ASSERT_EQ(max.glyphs.size(), 1u);
    // Twice the largest raster size draws the same bitmap at a scale of 2, so the drawn height
    // doubles.
    EXPECT_NEAR(big.glyphs[0].rect.w, 2 * max.glyphs[0].rect.w, 1e-3f);
    EXPECT_EQ(big.glyphs[0].atlasRect, max.glyphs[0].atlasRect) << "the same bitmap, drawn larger";
}

TEST_F(TextLayoutTest, EmptyBadAndControlOnlyTextPlacesNothingAndNeverCrashes) {
    EXPECT_TRUE(Lay("", TextAnchor::MiddleCenter).glyphs.empty());
    EXPECT_TRUE(Lay("Я", TextAnchor::MiddleCenter, 0).glyphs.empty());
    EXPECT_TRUE(Lay("\t\r\x01", TextAnchor::MiddleCenter).glyphs.empty());
    // 0xC3 opens a two-byte sequence, but 0x28 cannot continue it, so 0xC3 becomes a mark and 0x28
    // stays a "(". 0xFF never occurs in UTF-8 and becomes a second mark: "a", mark, "(", mark make
    // 4 glyphs.
    const TextBlock bad = Lay("a\xC3\x28\xFF", TextAnchor::MiddleCenter);
    EXPECT_EQ(bad.glyphs.size(), 4u) << "each bad byte stands as one replacement mark";
}

} // namespace
} // namespace locura
