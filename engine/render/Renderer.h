// What drawing needs from a graphics backend, one frame at a time:
//   BeginFrame(width, height), DrawScene(world, camera), DrawOverlay(quads), EndFrame(),
// then Screenshot(path) reads the finished frame until the next BeginFrame. GlRenderer draws
// with OpenGL ES 3.0; NullRenderer (headless) draws nothing.
#pragma once
#include "engine/render/Texture.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace locura {

class Camera;
class World;

/// A rectangle of the interface drawn over the 3D view, in screen pixels with the origin at
/// the bottom left; `uv` is the texture's part (u0, v0, u1, v1), v = 0 at the image's bottom.
struct OverlayQuad {
    glm::vec4 rect{0};  // x, y, width, height
    glm::vec4 uv{0, 0, 1, 1};
    glm::vec4 color{1};
    TexturePtr texture;  // none: a plain rectangle of `color`
};

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Whether frames reach a GL context (false for the null renderer).
    virtual bool HasContext() const = 0;
    /// Starts a frame of `width` x `height` pixels.
    virtual void BeginFrame(int width, int height) = 0;
    /// Draws the world's mesh renderers and lights as `camera` sees them, then the camera's
    /// full-screen effects. Without a camera the view is black.
    virtual void DrawScene(World& world, Camera* camera) = 0;
    /// Draws interface rectangles over the view, in order, blended by their alpha.
    virtual void DrawOverlay(const std::vector<OverlayQuad>& quads) = 0;
    virtual void EndFrame() = 0;
    /// Writes the last finished frame as a PNG; false with a one-line reason.
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
};

} // namespace locura
