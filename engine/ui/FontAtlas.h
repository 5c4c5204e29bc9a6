// A TrueType font (stb_truetype) whose glyphs are rasterized on first use into one texture:
// white pixels whose alpha is the glyph's coverage, one entry per character and pixel size.
// The atlas grows when full. Glyph places are kept in atlas pixels, so a caller turns them
// into texture coordinates with Size() after Flush(), once per frame, whatever grew meanwhile.
// The default font is DejaVu Sans: Latin with accents and Cyrillic.
#pragma once
#include "engine/render/Texture.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace locura {

struct FontGlyph {
    /// False when the font lacks the character: its missing-character box stands in.
    bool inFont = false;
    /// Top-left corner of the bitmap in the atlas, pixels from the atlas's top.
    glm::ivec2 atlasPosition{0};
    /// Bitmap size in pixels; zero for blank characters such as the space.
    glm::ivec2 size{0};
    /// From the pen (on the baseline) to the bitmap's top-left corner, y up.
    glm::vec2 bearing{0};
    /// How far the pen moves after this character.
    float advance = 0;
};

struct FontMetrics {
    float ascent = 0;      // above the baseline
    float descent = 0;     // below it (negative)
    float lineHeight = 0;  // baseline to baseline
};

class FontAtlas {
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    /// An environment variable naming another default font file.
    static constexpr const char* kFontPathVariable = "LOCURA_FONT";
    /// Glyphs are rasterized at most this many pixels high (an em); larger text is scaled up.
    static constexpr int kMaxPixelSize = 160;
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kMaxAtlasHeight = 4096;

    /// Reads a TrueType file. nullptr with a one-line reason naming the path.
    static std::unique_ptr<FontAtlas> Open(const std::string& path, std::string& error);
    /// The default font: the path given to SetDefaultPath, else $LOCURA_FONT, else DejaVu
    /// Sans at its Debian path. Opened on first use; nullptr when it cannot be read, said in
    /// one WARN line the first time (text is then not drawn).
    static FontAtlas* Default();
    /// A font file below the content folder (a Text's font), opened once per path. nullptr
    /// when it cannot be read, said in one WARN line per path.
    static FontAtlas* FromContent(const std::string& relativePath);
    /// Replaces the default font's path ("" goes back to $LOCURA_FONT or DejaVu Sans); the
    /// next Default() opens it.
    static void SetDefaultPath(const std::string& path);
    /// Forgets every opened font and every failure already reported.
    static void ClearCache();

    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    const std::string& Path() const { return path; }
    bool HasCharacter(char32_t character) const;
    /// The glyph of `character` at `pixelSize` (an em, clamped to 1..kMaxPixelSize),
    /// rasterized now if it is new.
    const FontGlyph& Glyph(char32_t character, int pixelSize);
    FontMetrics Metrics(int pixelSize) const;
    /// Extra pen movement between two characters (usually 0 or negative).
    float Kerning(char32_t left, char32_t right, int pixelSize) const;

    /// Hands glyphs rasterized since the last call to the texture (one copy when anything changed).
    void Flush();
    /// The texture glyphs are drawn from; current as of the last Flush().
    const TexturePtr& GetTexture() const { return texturePublic; }
    /// The atlas in pixels (it grows in height).
    glm::ivec2 Size() const { return {pixels.width, pixels.height}; }
    int GlyphCount() const { return static_cast<int>(glyphs.size()); }

private:
    struct Impl;
    FontAtlas(std::string path, std::unique_ptr<Impl> impl);
    /// A free place for a bitmap of `size`; grows the atlas, or starts it over when it is as
    /// large as it may be. False if the bitmap can never fit.
    bool Reserve(glm::ivec2 size, glm::ivec2& at);
    void Grow();
    void StartOver();
    static int ClampSize(int pixelSize);

    std::string path;
    std::unique_ptr<Impl> impl;
    std::unordered_map<uint64_t, FontGlyph> glyphs;
    Bitmap pixels;
    std::shared_ptr<Texture> texture;
    TexturePtr texturePublic;
    bool dirty = false;
    bool warnedFull = false;
    glm::ivec2 shelf{0};  // where the current shelf's next glyph goes
    int shelfHeight = 0;
};

} // namespace locura
