// The drawing layer of a World (frame step 8, after audio): hands the frame to the renderer
// the app installed (the null renderer until then): the scene through the main camera, then
// the interface overlay, then any screenshot asked for. Keeps the list of mesh renderers that
// are active and enabled, so drawing never walks the whole scene.
#pragma once
#include "engine/core/World.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace locura {

class MeshRenderer;
class RenderSettings;

/// Something that puts rectangles over the 3D view (the interface layer); asked every frame.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    /// Appends this frame's rectangles in drawing order (later ones on top).
    virtual void CollectOverlay(std::vector<OverlayQuad>& quads) = 0;
};

class RenderSystem final : public System {
public:
    /// The World's render system, made on first use.
    static RenderSystem& Of(World& world);

    /// Frames go to `renderer` (not owned; it must outlive its use here). nullptr: the null renderer.
    void SetRenderer(Renderer* renderer) { installed = renderer; }
    Renderer& GetRenderer() { return installed ? *installed : fallback; }

    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    /// Active and enabled mesh renderers, in the order they became so.
    const std::vector<MeshRenderer*>& MeshRenderers() const { return meshRenderers; }

    void AddSettings(RenderSettings& settings);
    void RemoveSettings(RenderSettings& settings);
    /// The first active RenderSettings' values, or the defaults.
    LightingValues Lighting() const;

    /// The display gamma the renderer puts on the 3D picture after every camera effect (the
    /// tape look included) and before the interface: 1 leaves it, above 1 lifts the darks.
    /// Clamped to kMinGamma..kMaxGamma; not a number reads as 1.
    static constexpr float kMinGamma = 0.5f;
    static constexpr float kMaxGamma = 2.5f;
    void SetGamma(float value);
    float Gamma() const { return gamma; }

    void AddOverlaySource(OverlaySource& source);
    void RemoveOverlaySource(OverlaySource& source);

    /// Writes the next drawn frame to `path` (PNG) at the end of its render step. Logs
    /// "Screenshot written: <path>" (INFO) or why not (WARN, one line; headless: no GL context).
    void RequestScreenshot(const std::string& path) { screenshots.push_back(path); }

    /// Draws one frame now, as frame step 8 does.
    void OnRender() override;
    long FramesDrawn() const { return framesDrawn; }

private:
    void TakeScreenshots();

    World* world = nullptr;
    Renderer* installed = nullptr;
    NullRenderer fallback;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<RenderSettings*> settings;
    std::vector<OverlaySource*> overlaySources;
    std::vector<OverlayQuad> overlay;
    std::vector<std::string> screenshots;
    long framesDrawn = 0;
    float gamma = 1;
};

} // namespace locura
