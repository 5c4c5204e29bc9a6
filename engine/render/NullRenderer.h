// The renderer of headless runs: draws nothing, and says so when asked for a screenshot.
#pragma once
#include "engine/render/Renderer.h"

namespace locura {

class NullRenderer final : public Renderer {
public:
    bool HasContext() const override { return false; }
    void BeginFrame(int, int) override {}
    void DrawScene(World&, Camera*) override {}
    void DrawOverlay(const std::vector<OverlayQuad>&) override {}
    void EndFrame() override {}
    bool Screenshot(const std::string& path, std::string& error) override;
};

} // namespace locura
