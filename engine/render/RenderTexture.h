// A render target: a texture of a given size that code draws into (a video's pictures) and
// interface elements show. Its owner keeps it; whoever shows it holds only a weak handle, so
// the texture and its GPU copy go when the owner does. Sizes are at least one pixel.
#pragma once
#include "engine/render/Texture.h"

#include <memory>

namespace locura {

class RenderTexture {
public:
    /// `depth` is the depth buffer's bits (0: none); sizes below 1 become 1.
    RenderTexture(int width, int height, int depth = 0);

    int Width() const { return width; }
    int Height() const { return height; }
    int Depth() const { return depth; }

    /// Allocates the texture, black and opaque. Calling it again keeps the one there is.
    void Create();
    void Release() { color.reset(); }
    bool IsCreated() const { return color != nullptr; }
    /// The texture (nullptr before Create).
    const std::shared_ptr<Texture>& Color() const { return color; }

private:
    int width;
    int height;
    int depth;
    std::shared_ptr<Texture> color;
};

} // namespace locura
