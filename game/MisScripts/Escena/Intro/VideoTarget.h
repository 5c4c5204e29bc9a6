// The render target a film is shown through: the size of an image element's rectangle on
// the screen (each side truncated to whole pixels, at least one), no depth buffer, allocated.
#pragma once
#include <memory>

namespace locura {
class RawImage;
class RenderTexture;
}

namespace VideoTarget {

std::shared_ptr<locura::RenderTexture> SizedTo(const locura::RawImage& image);

}  // namespace VideoTarget
