// A window to draw real frames in, for drawing checks and the drawn-frame benchmarks: exactly
// the size asked (never fitted to the display), no vsync, SDL's off-screen driver where there
// is no display.
#pragma once
#include "engine/app/SdlBackend.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiOverlay.h"

#include <memory>
#include <string>

namespace locura::test {

inline std::unique_ptr<app::SdlBackend> OpenDrawingWindow(int width, int height, std::string& error) {
    app::SdlWindowOptions options;
    options.width = width;
    options.height = height;
    options.fitToDisplay = false;
    options.vsync = false;
    options.allowOffscreen = true;
    return app::SdlBackend::Open(options, error);
}

/// The window's renderer and the interface drawing on the World, at the window's size.
inline GlRenderer& AttachDrawing(World& world, app::SdlBackend& backend, int width, int height) {
    Screen::SetSize(width, height);
    auto* gl = static_cast<GlRenderer*>(backend.GetRenderer());
    RenderSystem::Of(world).SetRenderer(gl);
    UiOverlay::Of(world);
    return *gl;
}

} // namespace locura::test
