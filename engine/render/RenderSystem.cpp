/*
 * Keeps raw pointers to the mesh renderers, settings and overlay sources of one world, and runs
 * the frame: begin, scene, overlay, end, then pending screenshots. The listed objects are not
 * owned, so each must be removed before it is destroyed. Adding one twice has no effect. Order
 * counts: the front settings entry supplies the lighting, and overlay sources are asked in the
 * order they were added.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace locura {

RenderSystem& RenderSystem::Of(World& world) {
    RenderSystem& system = world.GetOrAddSystem<RenderSystem>();
    // OnRender gets no world argument and draws nothing while this is null, so it is set here.
    system.world = &world;
    return system;
}

void RenderSystem::Add(MeshRenderer& renderer) {
    if (std::find(meshRenderers.begin(), meshRenderers.end(), &renderer) == meshRenderers.end())
        meshRenderers.push_back(&renderer);
}

void RenderSystem::Remove(MeshRenderer& renderer) {
    meshRenderers.erase(std::remove(meshRenderers.begin(), meshRenderers.end(), &renderer), meshRenderers.end());
}

void RenderSystem::AddSettings(RenderSettings& value) {
    if (std::find(settings.begin(), settings.end(), &value) == settings.end()) settings.push_back(&value);
}

void RenderSystem::RemoveSettings(RenderSettings& value) {
    settings.erase(std::remove(settings.begin(), settings.end(), &value), settings.end());
}

LightingValues RenderSystem::Lighting() const {
    // With A then B listed, A's values apply; once A is removed, B moves to the front and takes
    // over.
    return settings.empty() ? LightingValues{} : settings.front()->Values();
}

void RenderSystem::SetGamma(float value) {
    // Finiteness is tested first because clamping does not catch NaN: 5 becomes 2.5, but infinity
    // gives 1, not the upper limit.
    gamma = std::isfinite(value) ? std::clamp(value, kMinGamma, kMaxGamma) : 1.0f;
}

void RenderSystem::AddOverlaySource(OverlaySource& source) {
    if (std::find(overlaySources.begin(), overlaySources.end(), &source) == overlaySources.end())
        overlaySources.push_back(&source);
}

void RenderSystem::RemoveOverlaySource(OverlaySource& source) {
    overlaySources.erase(std::remove(overlaySources.begin(), overlaySources.end(), &source), overlaySources.end());
}

void RenderSystem::OnRender() {
    Renderer& renderer = GetRenderer();
    if (renderer.HasContext() && world) {
        renderer.BeginFrame(Screen::Width(), Screen::Height());
        renderer.DrawScene(*world, Camera::Main());
        // Sources only append, so without this the last frame's rectangles would be drawn again.
        overlay.clear();
        for (OverlaySource* source : overlaySources) source->CollectOverlay(overlay);
        renderer.DrawOverlay(overlay);
        renderer.EndFrame();
        ++framesDrawn;
    }
    // Outside the context check, so a headless run still answers a request, with a warning.
    TakeScreenshots();
}

void RenderSystem::TakeScreenshots() {
    for (const std::string& path : screenshots) {
        std::string error;
        if (GetRenderer().Screenshot(path, error)) Log::Info("Screenshot written: " + path);
        else Log::Warn("Screenshot not written: " + error);
    }
    // Failed requests are dropped as well, so each one is tried and logged once.
    screenshots.clear();
}

} // namespace locura
