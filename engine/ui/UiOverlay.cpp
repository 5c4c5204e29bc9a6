/*
 * Rebuilds the list of interface quads from the scene at each collection. Canvases are walked
 * depth first and every visible element appends its quads, so the order of the list is the drawing
 * order. Glyph quads first carry atlas pixels, and `glyphRuns` remembers where they lie; once all
 * texts are laid out, FinishGlyphs flushes the fonts and converts those places. It must therefore
 * run last, once, on the same list.
 */
#include "engine/ui/UiOverlay.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace locura {
namespace {

bool Visible(const glm::vec4& color) { return color.a > 0.0f; }
bool HasArea(const UiRect& r) { return r.size.x > 0.0f && r.size.y > 0.0f; }

OverlayQuad Quad(const UiRect& r, const glm::vec4& color, TexturePtr texture, glm::vec4 uv = {0, 0, 1, 1}) {
    OverlayQuad q;
    q.rect = glm::vec4(r.min, r.size);
    q.uv = uv;
    q.color = color;
    q.texture = std::move(texture);
    return q;
}

/// The part of the texture that a visible part of the full rectangle shows.
glm::vec4 PartOf(const UiRect& full, const UiRect& part) {
    // Divides by the full size, so callers must rule out an empty rectangle first. If the left 50
    // of 200 pixels show, u runs from 0 to 0.25.
    const glm::vec2 low = (part.min - full.min) / full.size;
    const glm::vec2 high = (part.Max() - full.min) / full.size;
    return {low.x, low.y, high.x, high.y};
}

} // namespace

UiOverlay& UiOverlay::Of(World& world) {
    // Returning early here also keeps the overlay from being added to the render system twice.
    if (UiOverlay* existing = world.FindSystem<UiOverlay>()) return *existing;
    UiOverlay& made = world.GetOrAddSystem<UiOverlay>();
    made.world = &world;
    RenderSystem::Of(world).AddOverlaySource(made);
    return made;
}

void UiOverlay::CollectOverlay(std::vector<OverlayQuad>& quads) {
    // The runs hold indices into the previous list of quads and mean nothing for this one.
    glyphRuns.clear();
    const EventSystem* events = world ? world->FindSystem<EventSystem>() : nullptr;
    // The canvas order comes from the event system, so a World without one draws no interface.
    if (!events) return;
    for (Canvas* canvas : events->CanvasesInOrder()) CollectTree(canvas->Object(), quads);
    FinishGlyphs(quads);
}

void UiOverlay::CollectTree(SceneObject& object, std::vector<OverlayQuad>& quads) {
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(component.get())) AddImage(*image, quads);
        else if (auto* raw = dynamic_cast<const RawImage*>(component.get())) AddRawImage(*raw, quads);
        else if (auto* text = dynamic_cast<const Text*>(component.get())) AddText(*text, quads);
    }
    // Children follow the object's own components and so land on top of them. Skipping an inactive
    // child skips everything below it.
    for (Transform* child : object.GetTransform().Children()) {
        SceneObject& next = child->Object();
        if (next.ActiveSelf() && !next.PendingDestroy()) CollectTree(next, quads);
    }
}

void UiOverlay::AddImage(const Image& image, std::vector<OverlayQuad>& quads) {
    const RectTransform* rt = image.GetRectTransform();
    const glm::vec4 color = image.DrawColor();
    if (!rt || !Visible(color)) return;
    const UiRect full = rt->ScreenRect();
    const UiRect shown = image.VisibleScreenRect();
    if (!HasArea(full) || !HasArea(shown)) return;
    TexturePtr sprite;
    // An image that names no sprite still gets a quad, with a null texture; only a named sprite
    // that fails to load drops the element.
    if (!image.sprite.Empty() && !(sprite = TextureAt(image.sprite.path, image.Object()))) return;
    quads.push_back(Quad(shown, color, std::move(sprite), PartOf(full, shown)));
}

void UiOverlay::AddRawImage(const RawImage& image, std::vector<OverlayQuad>& quads) {
    const RectTransform* rt = image.GetRectTransform();
    const glm::vec4 color = image.DrawColor();
    if (!rt || !Visible(color)) return;
    const UiRect rect = rt->ScreenRect();
    if (!HasArea(rect)) return;
    TexturePtr texture;
    if (!image.texture.Empty() && !(texture = TextureAt(image.texture.path, image.Object()))) return;
    quads.push_back(Quad(rect, color, std::move(texture)));
}

/// The characters of `text` that are drawn: all, or the first kMaxDrawnCharacters with one WARN.
static std::string_view DrawnPart(const Text& text) {
    std::string_view all = text.text;
    // A text over the limit in bytes may still be within it in characters: 6000 Cyrillic letters
    // take 12000 bytes, pass this line, and come back whole from CodePointPrefix without a
    // warning.
    if (all.size() <= Text::kMaxDrawnCharacters) return all;  // bytes bound characters
    std::string_view drawn = Text::CodePointPrefix(all, Text::kMaxDrawnCharacters);
    if (drawn.size() < all.size() && !text.warnedTooLong) {
        // The flag stays set on the text itself, so the warning and its full count do not recur
        // every frame.
        text.warnedTooLong = true;
        Log::Warn("Text on \"" + text.Object().Name() + "\": only the first " +
                  std::to_string(Text::kMaxDrawnCharacters) + " of its " + std::to_string(Text::CodePointCount(all)) +
                  " characters are drawn");
    }
    return drawn;
}

void UiOverlay::AddText(const Text& text, std::vector<OverlayQuad>& quads) {
    const RectTransform* rt = text.GetRectTransform();
    const glm::vec4 color = text.DrawColor();
    if (!rt || !Visible(color) || text.text.empty() || text.fontSize <= 0) return;
    FontAtlas* font = text.font.Empty() ? FontAtlas::Default() : FontAtlas::FromContent(text.font.path);
    if (!font) font = FontAtlas::Default();  // the file's failure is said; the default font stands in
    if (!font) return;
    const float pixelSize = static_cast<float>(text.fontSize) * rt->ScaleFactor();
    const TextBlock block = TextLayout::Lay(*font, DrawnPart(text), pixelSize, text.alignment, rt->ScreenRect());
    if (block.glyphs.empty()) return;
    // Must come before the loop, while `quads.size()` is still the index of the first glyph. An
    // index stays good when the vector grows, where a pointer would not.
    glyphRuns.push_back({font, quads.size(), block.glyphs.size()});
    for (const PlacedGlyph& g : block.glyphs) {
        // Atlas pixels for now; FinishGlyphs makes them texture coordinates.
        const glm::vec4 atlasPixels(g.atlasRect.x, g.atlasRect.y, g.atlasRect.x + g.atlasRect.z,
                                    g.atlasRect.y + g.atlasRect.w);
        quads.push_back(Quad(UiRect{glm::vec2(g.rect.x, g.rect.y), glm::vec2(g.rect.z, g.rect.w)}, color,
                             font->GetTexture(), atlasPixels));
    }
}

void UiOverlay::FinishGlyphs(std::vector<OverlayQuad>& quads) {
    // A later text may add glyphs to a font that an earlier one used, so flushing waits until all
    // are laid out. A font shared by several texts is flushed once per run.
    for (const GlyphRun& run : glyphRuns) run.font->Flush();
    for (const GlyphRun& run : glyphRuns) {
        const glm::vec2 size(run.font->Size());
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            // Top and bottom change places with the flip. In a 256x256 atlas, pixels (64, 32) to
            // (80, 48) become u 0.25 to 0.3125 and v 1 - 48/256 = 0.8125 to 1 - 32/256 = 0.875.
            glm::vec4& uv = quads[i].uv;
            // Atlas rows run from the top; texture coordinates have v = 0 at the bottom.
            uv = glm::vec4(uv.x / size.x, 1.0f - uv.w / size.y, uv.z / size.x, 1.0f - uv.y / size.y);
        }
    }
}

TexturePtr UiOverlay::TextureAt(const std::string& path, const SceneObject& owner) {
    // A failed path is not tried again while this overlay lives, even if the file is repaired. The
    // warning names only the first element that asked for it.
    if (unreadable.count(path)) return nullptr;
    std::string error;
    TexturePtr texture = Texture::Load(path, error);
    if (texture) return texture;
    unreadable.insert(path);
    Log::Warn("Interface: " + owner.Name() + ": " + error + "; the element is not drawn");
    return nullptr;
}

} // namespace locura
