// The interface's drawing: each drawn frame it walks the live root canvases, lowest sorting
// order first, and turns their active, enabled images, raw images and texts into rectangles
// over the 3D view: parents before children, earlier siblings before later ones, so what is
// drawn last is what a pointer hits first. Sizes follow each canvas's scale factor. A sprite,
// texture or font that cannot be read is said once (one WARN line) and that element is skipped.
#pragma once
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

#include <set>
#include <string>
#include <vector>

namespace locura {

class FontAtlas;
class Image;
class RawImage;
class Text;

class UiOverlay final : public System, public OverlaySource {
public:
    /// The World's interface drawing, made on first use and handed to its render system. It
    /// lives as long as the World.
    static UiOverlay& Of(World& world);

    void CollectOverlay(std::vector<OverlayQuad>& quads) override;

private:
    void CollectTree(SceneObject& object, std::vector<OverlayQuad>& quads);
    void AddImage(const Image& image, std::vector<OverlayQuad>& quads);
    void AddRawImage(const RawImage& image, std::vector<OverlayQuad>& quads);
    void AddText(const Text& text, std::vector<OverlayQuad>& quads);
    /// The texture at `path` below the content folder; nullptr (said once per path) when unreadable.
    TexturePtr TextureAt(const std::string& path, const SceneObject& owner);
    /// Turns the atlas-pixel places of this frame's glyph quads into texture coordinates.
    void FinishGlyphs(std::vector<OverlayQuad>& quads);

    World* world = nullptr;
    std::set<std::string> unreadable;
    struct GlyphRun {
        FontAtlas* font;
        size_t first, count;
    };
    std::vector<GlyphRun> glyphRuns;
};

} // namespace locura
