// A screen-space overlay: the root of an interface tree, covering the whole screen and drawn
// over the 3D view. Its scale factor turns interface units into pixels, either constant or
// scaled from a reference resolution by the screen's width, its height or a blend of both.
// Scene data: uiScaleMode, referenceResolution, matchWidthOrHeight, scaleFactor, sortingOrder.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace locura {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920, 1080};
    /// 0 follows the screen's width, 1 its height; in between blends the two.
    float matchWidthOrHeight = 0;
    /// The factor in constant-pixel-size mode.
    float scaleFactor = 1;
    /// Canvases with a higher order draw on top (and take pointers first).
    int sortingOrder = 0;

    /// Pixels per interface unit at the current screen size.
    float ScaleFactor() const;
    /// The screen in interface units.
    glm::vec2 Size() const;
    /// True unless another canvas sits above this one; nested canvases lay out as plain elements.
    bool IsRootCanvas() const;
    /// The outermost canvas on `object` or above it, or nullptr.
    static Canvas* RootOf(const SceneObject& object);

    void OnActivated() override;
    void OnDeactivated() override;
};

} // namespace locura

LOCURA_ENUM(locura::CanvasScaleMode, {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
