/*
 * Turns UTF-8 text into glyph rectangles in two stages. The text is decoded, split at '\n' and
 * wrapped greedily into measured lines; the lines are then placed from the top down, a pen moving
 * along each baseline. Both stages take advances and kerning from the same atlas at the same
 * raster size and scale, so the widths used for alignment agree with where the glyphs land.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace locura {
namespace {

// `characters` may keep trailing spaces, but `width` leaves them out.
struct Line {
    std::u32string characters;
    float width = 0;
};

/// -1 left, 0 centre, 1 right; -1 top, 0 middle, 1 bottom.
int Column(TextAnchor a) { return static_cast<int>(a) % 3 - 1; }
// Column and Row depend on the enumerators' order, three to a row: LowerCenter is 7, so 7 / 3 - 1
// = 1 is bottom and 7 % 3 - 1 = 0 is centre.
int Row(TextAnchor a) { return static_cast<int>(a) / 3 - 1; }

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Keeps a reference to the atlas, which must outlive it. Atlas values are for `rasterSize`;
// `scale` turns them into screen pixels.
class Measurer {
public:
    Measurer(FontAtlas& font, int rasterSize, float scale) : font(font), rasterSize(rasterSize), scale(scale) {}

    /// Pen advance of `text`, trailing spaces left out (they do not count for alignment).
    float Width(std::u32string_view text) const {
        while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
        float width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            width += Advance(text[i]);
            if (i + 1 < text.size()) width += Kern(text[i], text[i + 1]);
        }
        return width;
    }
    float Advance(char32_t c) const { return font.Glyph(c, rasterSize).advance * scale; }
    float Kern(char32_t a, char32_t b) const { return font.Kerning(a, b, rasterSize) * scale; }

private:
    FontAtlas& font;
    int rasterSize;
    float scale;
};

/// Breaks one paragraph (no '\n') into lines no wider than `maxWidth` where spaces allow:
/// greedy, one pass, each line measured again once when it is cut.
void Wrap(const std::u32string& paragraph, float maxWidth, const Measurer& measure, std::vector<Line>& out) {
    size_t lineStart = 0;
    size_t lastSpace = std::u32string::npos;
    float width = 0;
    for (size_t i = 0; i < paragraph.size(); ++i) {
        const char32_t c = paragraph[i];
        const float step = measure.Advance(c) + (i > lineStart ? measure.Kern(paragraph[i - 1], c) : 0.0f);
        // A space never forces a break, so spaces may hang past the edge. With advances of 10, no
        // kerning and a `maxWidth` of 35, "ab cd" reaches 30 after the space; "c" would make 40,
        // so "ab" is cut off with width 20.
        if (!IsSpace(c) && width + step > maxWidth && lastSpace != std::u32string::npos) {
            const std::u32string_view head(paragraph.data() + lineStart, lastSpace - lineStart);
            out.push_back({std::u32string(head), measure.Width(head)});
            lineStart = lastSpace + 1;
            while (lineStart < i && IsSpace(paragraph[lineStart])) ++lineStart;
            lastSpace = std::u32string::npos;
            // Measures what already stands on the new line, the start of the word being moved
            // down, without the kerning against the space before it.
            width = measure.Width(std::u32string_view(paragraph.data() + lineStart, i - lineStart));
            // The step must be worked out again, since the character may now start a line and have
            // no kerning. `lastSpace` was just cleared, so the second try cannot break again, and
            // `i` is at least 1 because a space came before it.
            --i;  // this character starts over on the new line
            continue;
        }
        if (IsSpace(c)) lastSpace = i;
        width += step;
    }
    // Runs for an empty paragraph too, which gives one empty line and so keeps blank lines in the
    // height.
    const std::u32string_view rest(paragraph.data() + lineStart, paragraph.size() - lineStart);
    out.push_back({std::u32string(rest), measure.Width(rest)});
}

std::vector<Line> BreakLines(std::string_view utf8, float maxWidth, const Measurer& measure) {
    std::vector<Line> lines;
    std::u32string paragraph;
    const std::u32string text = Utf8::Decode(utf8);
    // Goes one step past the end so that the last paragraph is wrapped without a closing '\n'.
    // "a\n" therefore gives two lines, the second empty.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            Wrap(paragraph, maxWidth, measure, lines);
            paragraph.clear();
            continue;
        }
        if (text[i] == U'\t') paragraph.push_back(U' ');
        else if (text[i] >= 0x20 && text[i] != 0x7F) paragraph.push_back(text[i]);  // control characters draw nothing
    }
    return lines;
}

} // namespace

TextBlock TextLayout::Lay(FontAtlas& font, std::string_view utf8, float pixelSize, TextAnchor alignment,
                          const UiRect& rect) {
    TextBlock block;
    // Written as a negation so that NaN is turned away as well as zero and negative sizes.
    if (utf8.empty() || !(pixelSize > 0)) return block;
    // The atlas is asked for whole sizes only, and `scale` makes up the difference: 0.3 rounds to
    // 0, is raised to 1 and gets scale 0.3.
    const int rasterSize = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, FontAtlas::kMaxPixelSize);
    const float scale = pixelSize / static_cast<float>(rasterSize);
    const Measurer measure(font, rasterSize, scale);
    const FontMetrics metrics = font.Metrics(rasterSize);
    const float ascent = metrics.ascent * scale, descent = metrics.descent * scale;
    const float lineHeight = metrics.lineHeight * scale;

    const std::vector<Line> lines = BreakLines(utf8, rect.Width(), measure);
    block.lines = static_cast<int>(lines.size());
    // BreakLines returns at least one line, so the subtraction cannot wrap around. With ascent 12,
    // descent -4 and line height 20, three lines take 16 + 40 = 56.
    const float blockHeight = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);
    const int row = Row(alignment);
    const float blockTop = row < 0 ? rect.Max().y
                         : row == 0 ? rect.Center().y + blockHeight * 0.5f
                                    : rect.min.y + blockHeight;

    glm::vec2 low(rect.Max()), high(rect.min);
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const int column = Column(alignment);
        const float left = column < 0 ? rect.min.x : column == 0 ? rect.Center().x - line.width * 0.5f : rect.Max().x - line.width;
        // Whole pixels keep glyphs as sharp as they were rasterized.
        const float baseline = std::round(blockTop - ascent - lineHeight * static_cast<float>(n));
        // Only the start of the line is rounded; advances then add up unrounded, so rounding
        // errors do not pile up along the line.
        float pen = std::round(left);
        low = glm::min(low, glm::vec2(pen, baseline + descent));
        high = glm::max(high, glm::vec2(pen + line.width, baseline + ascent));
        for (size_t i = 0; i < line.characters.size(); ++i) {
            const char32_t c = line.characters[i];
            const FontGlyph glyph = font.Glyph(c, rasterSize);
            // A glyph without a bitmap, such as a space, gets no quad but still moves the pen
            // below.
            if (glyph.size.x > 0 && glyph.size.y > 0) {
                PlacedGlyph placed;
                placed.character = c;
                const glm::vec2 size = glm::vec2(glyph.size) * scale;
                const float x = scale == 1.0f ? std::round(pen + glyph.bearing.x) : pen + glyph.bearing.x * scale;
                // The vertical bearing leads to the bitmap's top edge, while the rectangle starts
                // at its bottom: baseline 100, bearing 10 and height 13 at scale 1 give 97.
                placed.rect = glm::vec4(x, baseline + glyph.bearing.y * scale - size.y, size.x, size.y);
                placed.atlasRect = glm::ivec4(glyph.atlasPosition, glyph.size);
                block.glyphs.push_back(placed);
            }
            pen += glyph.advance * scale;
            if (i + 1 < line.characters.size()) pen += measure.Kern(c, line.characters[i + 1]);
        }
    }
    if (!lines.empty()) block.bounds = UiRect{low, glm::max(high - low, glm::vec2(0))};
    return block;
}

} // namespace locura
