/*
 * Loads a TrueType file and turns a line of UTF-8 into a coverage mask. Load must succeed before
 * Render gives anything but an empty mask. Render walks the text twice with the same pen steps,
 * once to size the mask and once to draw.
 */
#include "tools/assetgen/film/TextMask.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace locura::assetgen {

namespace {

std::vector<int> CodePoints(const std::string& text) {
    std::vector<int> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length; a stray byte counts as one character, so the
        // loop always advances.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // U+25B6 is E2 96 B6: E2 leaves 2, then six bits from each following byte make 0x25B6.
        int cp = length == 1 ? c : c & (0x7f >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3f);
        out.push_back(cp);
        i += static_cast<size_t>(length);
    }
    return out;
}

}  // namespace

std::string FilmFontPath() {
    // An empty variable counts as unset.
    if (const char* chosen = std::getenv("LOCURA_FONT"); chosen && *chosen) return chosen;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool FilmFont::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info.assign(sizeof(stbtt_fontinfo), 0);
    auto* font = reinterpret_cast<stbtt_fontinfo*>(info.data());
    // A missing file reads as no bytes and fails here too. stb keeps a pointer into data, so data
    // must stay unchanged while info is in use.
    if (data.empty() || !stbtt_InitFont(font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "cannot read the font " + path;
        // Empty data is what tells Render that no font is loaded.
        data.clear();
        return false;
    }
    return true;
}

TextMask FilmFont::Render(const std::string& text, float pixelHeight) const {
    TextMask mask;
    if (data.empty()) return mask;
    const auto* font = reinterpret_cast<const stbtt_fontinfo*>(info.data());
    const float scale = stbtt_ScaleForPixelHeight(font, pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font, &ascent, &descent, &gap);
    const int baseline = static_cast<int>(std::ceil(ascent * scale));
    const std::vector<int> cps = CodePoints(text);
    float pen = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font, cps[i], &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < cps.size()) pen += stbtt_GetCodepointKernAdvance(font, cps[i], cps[i + 1]) * scale;
    }
    // The two extra pixels leave a one-pixel margin on each side; the pen starts at 1 to match.
    mask.width = static_cast<int>(std::ceil(pen)) + 2;
    mask.height = static_cast<int>(std::ceil((ascent - descent) * scale)) + 2;
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    pen = 1;
    for (size_t i = 0; i < cps.size(); ++i) {
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(font, cps[i], scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        const int left = static_cast<int>(std::lround(pen)) + x0;
        const int top = baseline + y0 + 1;
        // Blank glyphs such as spaces have no box, and one that would cross the mask's edge is
        // left out rather than written out of bounds.
        if (w > 0 && h > 0 && left >= 0 && top >= 0 && left + w <= mask.width && top + h <= mask.height)
            stbtt_MakeCodepointBitmap(font, mask.coverage.data() + static_cast<size_t>(top) * mask.width + left, w, h,
                                      mask.width, scale, scale, cps[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font, cps[i], &advance, &bearing);
        pen += advance * scale;
        // Kerning must be added exactly as in the measuring loop, or the text would outgrow its
        // mask.
        if (i + 1 < cps.size()) pen += stbtt_GetCodepointKernAdvance(font, cps[i], cps[i + 1]) * scale;
    }
    return mask;
}

}  // namespace locura::assetgen
