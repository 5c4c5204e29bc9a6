/*
 * Draws glyphs with stb_truetype into an RGBA bitmap in memory and hands that bitmap to a texture
 * on request. `Glyph` looks in its cache first; on a miss it asks `Reserve` for a place, which may
 * make the bitmap taller or empty it, then writes the coverage and sets `dirty`. `Flush` uploads a
 * dirty bitmap, so it has to run after the frame's `Glyph` calls and before the texture is drawn.
 * Opened fonts and failed attempts sit in one process-wide store behind `Default` and
 * `FromContent`, which owns every font those two return.
 */
#include "engine/ui/FontAtlas.h"

#include "engine/core/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Storage.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace locura {
namespace {

// Grow doubles this, so four steps (512, 1024, 2048, 4096) reach kMaxAtlasHeight.
constexpr int kFirstAtlasHeight = 256;
constexpr int kPadding = 1;  // empty pixels around each glyph, so linear sampling never bleeds

// `defaultTried` and `failed` remember failures, so a missing file is neither opened nor logged
// again for each text drawn.
struct Fonts {
    std::string defaultOverride;
    std::unique_ptr<FontAtlas> defaultFont;
    bool defaultTried = false;
    std::map<std::string, std::unique_ptr<FontAtlas>> content;
    std::set<std::string> failed;
};

Fonts& F() {
    static Fonts fonts;
    return fonts;
}

// An environment variable that is set but empty counts as unset.
std::string DefaultPath() {
    if (!F().defaultOverride.empty()) return F().defaultOverride;
    const char* fromEnvironment = std::getenv(FontAtlas::kFontPathVariable);
    if (fromEnvironment && *fromEnvironment) return fromEnvironment;
    return FontAtlas::kDefaultFontPath;
}

// The size takes the low 16 bits, so it must be clamped first or it would run into the character.
// 'A' (65) at 32 pixels gives 65 * 65536 + 32 = 4259872.
uint64_t GlyphKey(char32_t character, int pixelSize) {
    return (static_cast<uint64_t>(character) << 16) | static_cast<uint64_t>(pixelSize);
}

// Transparent pixels are white too: linear sampling at a glyph's edge then blends only alpha and
// brings in no dark fringe. Glyph relies on this and writes nothing but alpha.
Bitmap EmptyAtlas(int height) {
    Bitmap image;
    image.width = FontAtlas::kAtlasWidth;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    return image;
}

} // namespace

// `info` keeps a pointer into the bytes of `file`, so the string must stay unchanged for as long
// as the font is used.
struct FontAtlas::Impl {
    std::string file;
    stbtt_fontinfo info{};

    float Scale(int pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize)); }
};

std::unique_ptr<FontAtlas> FontAtlas::Open(const std::string& path, std::string& error) {
    auto impl = std::make_unique<Impl>();
    // Read in blocks: a character at a time was most of opening the font, on the first text's frame.
    std::string reason;
    if (Storage::ReadFile(path, impl->file, reason) != ReadStatus::Ok)
        return error = "font \"" + path + "\" cannot be read", nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(impl->file.data());
    // stb is given no length, so an empty file has to be turned away before it looks at the
    // header.
    const int offset = impl->file.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, bytes, offset))
        return error = "font \"" + path + "\" is not a TrueType font", nullptr;
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<FontAtlas>(new FontAtlas(path, std::move(impl)));
}

FontAtlas::FontAtlas(std::string path, std::unique_ptr<Impl> impl)
    : path(std::move(path)), impl(std::move(impl)), pixels(EmptyAtlas(kFirstAtlasHeight)) {
    // `this->path` is the member; the parameter of the same name has already been moved from.
    texture = std::make_shared<Texture>("font " + std::filesystem::path(this->path).stem().string(), pixels,
                                        Texture::Wrap::Clamp, Texture::Filter::Linear);
    texturePublic = texture;
}

// Defined here because destroying the unique_ptr needs the complete Impl.
FontAtlas::~FontAtlas() = default;

FontAtlas* FontAtlas::Default() {
    Fonts& fonts = F();
    if (fonts.defaultFont || fonts.defaultTried) return fonts.defaultFont.get();
    // Set before opening, so after a failure later calls return nullptr at once.
    fonts.defaultTried = true;
    std::string error;
    fonts.defaultFont = Open(DefaultPath(), error);
    if (!fonts.defaultFont) Log::Warn("Text: " + error + "; text is not drawn");
    return fonts.defaultFont.get();
}

// Fonts are keyed by the path as written, so two spellings of one file are opened twice. The
// returned pointer lasts until ClearCache. A path that does not resolve is remembered as failed,
// just like an unreadable file.
FontAtlas* FontAtlas::FromContent(const std::string& relativePath) {
    Fonts& fonts = F();
    if (auto it = fonts.content.find(relativePath); it != fonts.content.end()) return it->second.get();
    if (fonts.failed.count(relativePath)) return nullptr;
    std::string error, full;
    std::unique_ptr<FontAtlas> font;
    if (ContentPath::Resolve(SceneManager::ContentDir(), relativePath, full, error)) font = Open(full, error);
    if (!font) {
        fonts.failed.insert(relativePath);
        Log::Warn("Text: font \"" + relativePath + "\" cannot be used (" + error + ")");
        return nullptr;
    }
    return (fonts.content[relativePath] = std::move(font)).get();
}

// Destroys the current default font, so pointers obtained from Default() before this call must be
// fetched again.
void FontAtlas::SetDefaultPath(const std::string& path) {
    F().defaultOverride = path;
    F().defaultFont.reset();
    F().defaultTried = false;
}

// The override is a setting, not cached data, so it is carried across the reset. Every pointer
// from Default() and FromContent() ends here.
void FontAtlas::ClearCache() {
    std::string keep = F().defaultOverride;
    F() = Fonts{};
    F().defaultOverride = keep;
}

int FontAtlas::ClampSize(int pixelSize) { return std::clamp(pixelSize, 1, kMaxPixelSize); }

// Index 0 is the font's missing-character glyph.
bool FontAtlas::HasCharacter(char32_t character) const {
    return stbtt_FindGlyphIndex(&impl->info, static_cast<int>(character)) != 0;
}

FontMetrics FontAtlas::Metrics(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
    const float scale = impl->Scale(ClampSize(pixelSize));
    // Descent is negative, so subtracting it adds: ascent 1900, descent -500 and gap 0 make a line
    // of 2400 font units.
    return {static_cast<float>(ascent) * scale, static_cast<float>(descent) * scale,
            static_cast<float>(ascent - descent + gap) * scale};
}

float FontAtlas::Kerning(char32_t left, char32_t right, int pixelSize) const {
    const int units = stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(units) * impl->Scale(ClampSize(pixelSize));
}

// The reference, and the atlas position in it, hold only until a later call starts the atlas over.
// Blank glyphs and ones too large for the atlas are cached as well, with size zero but a usable
// advance.
const FontGlyph& FontAtlas::Glyph(char32_t character, int pixelSize) {
    pixelSize = ClampSize(pixelSize);
    const uint64_t key = GlyphKey(character, pixelSize);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;

    const int index = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(character));
    const float scale = impl->Scale(pixelSize);
    FontGlyph glyph;
    glyph.inFont = index != 0;
    int advance = 0, leftBearing = 0;
    stbtt_GetGlyphHMetrics(&impl->info, index, &advance, &leftBearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen with y down: (1, -20) to (15, 0) gives size 14 x 20 and
    // bearing (1, 20).
    stbtt_GetGlyphBitmapBox(&impl->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const glm::ivec2 size(x1 - x0, y1 - y0);
    glm::ivec2 at(0);
    if (size.x > 0 && size.y > 0 && Reserve(size, at)) {
        glyph.size = size;
        glyph.atlasPosition = at;
        glyph.bearing = glm::vec2(x0, -y0);  // stb's y grows downwards
        // Coverage goes into the alpha channel: render into a scratch bitmap, then copy.
        std::vector<unsigned char> coverage(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
        stbtt_MakeGlyphBitmap(&impl->info, coverage.data(), size.x, size.y, size.x, scale, scale, index);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                // Byte 3 of each pixel is alpha: pixel (10, 2) in a 1024-wide atlas is at (2 *
                // 1024 + 10) * 4 + 3 = 8235.
                const size_t to = (static_cast<size_t>(at.y + y) * static_cast<size_t>(pixels.width) +
                                   static_cast<size_t>(at.x + x)) * 4 + 3;
                pixels.rgba[to] = coverage[static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)];
            }
        dirty = true;
    }
    // Stored only after Reserve, because StartOver clears the map and would drop an entry made
    // earlier.
    return glyphs.emplace(key, glyph).first->second;
}

// Packs in shelves: glyphs go left to right, and a shelf is as tall as its tallest glyph. With the
// shelf at x = 1010, a glyph 14 wide needs 16 with padding, passes 1024 and opens a new shelf
// below.
bool FontAtlas::Reserve(glm::ivec2 size, glm::ivec2& at) {
    const glm::ivec2 padded = size + 2 * kPadding;
    // Also what lets the loop below end: a bitmap taller than the largest atlas would start it
    // over forever.
    if (padded.x > kAtlasWidth || padded.y > kMaxAtlasHeight) return false;
    if (shelf.x + padded.x > kAtlasWidth) {
        shelf = glm::ivec2(0, shelf.y + shelfHeight);
        shelfHeight = 0;
    }
    while (shelf.y + padded.y > pixels.height) {
        if (pixels.height < kMaxAtlasHeight) {
            Grow();
            continue;
        }
        StartOver();
    }
    at = shelf + kPadding;
    shelf.x += padded.x;
    shelfHeight = std::max(shelfHeight, padded.y);
    return true;
}

// The width stays the same, so each row keeps its offset and glyph positions in pixels remain
// right; only texture coordinates change with the height.
void FontAtlas::Grow() {
    Bitmap larger = EmptyAtlas(std::min(pixels.height * 2, kMaxAtlasHeight));
    std::copy(pixels.rgba.begin(), pixels.rgba.end(), larger.rgba.begin());  // rows are top first
    pixels = std::move(larger);
    dirty = true;
}

// Keeps the height but drops every glyph, so atlas positions handed out earlier no longer point at
// their pictures.
void FontAtlas::StartOver() {
    // Full at its largest size: too many sizes at once. Glyphs are made again as they are drawn.
    if (!warnedFull) Log::Warn("Text: the glyph atlas of \"" + path + "\" is full; it starts over");
    warnedFull = true;
    glyphs.clear();
    pixels = EmptyAtlas(pixels.height);
    shelf = glm::ivec2(0);
    shelfHeight = 0;
    dirty = true;
}

void FontAtlas::Flush() {
    if (!dirty) return;
    texture->SetPixels(pixels);
    dirty = false;
}

} // namespace locura
