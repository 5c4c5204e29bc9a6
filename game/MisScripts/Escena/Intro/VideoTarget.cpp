#include "game/MisScripts/Escena/Intro/VideoTarget.h"

#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace VideoTarget {

std::shared_ptr<locura::RenderTexture> SizedTo(const locura::RawImage& image) {
    const locura::RectTransform* rect = image.GetRectTransform();
    const locura::UiRect screen = rect ? rect->ScreenRect() : locura::UiRect{};
    // RenderTexture keeps each side at one pixel or more: an element laid out at zero size
    // (or without a rectangle) still gets a target the player can draw into.
    auto target = std::make_shared<locura::RenderTexture>(static_cast<int>(screen.Width()),
                                                          static_cast<int>(screen.Height()), 0);
    target->Create();
    return target;
}

}  // namespace VideoTarget
