// A picture on the interface: a sprite (optional; without one a plain rectangle of its colour)
// that may show only part of itself as a fill (a bar, or the brain that fills from the bottom).
// Scene data: color, raycastTarget, sprite, imageType (the kind; "type" names the component),
// fillMethod, fillOrigin, fillAmount.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace locura {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image final : public Graphic {
public:
    AssetRef sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Vertical;
    /// 0 fills from the bottom (vertical) or the left (horizontal); 1 from the top or the right.
    int fillOrigin = 0;

    float FillAmount() const { return fillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);
    /// The part of the screen rectangle that shows: all of it for a simple image, the filled
    /// part for a filled one.
    UiRect VisibleScreenRect() const;

private:
    LOCURA_REFLECT(Image);
    float fillAmount = 1;
};

} // namespace locura

LOCURA_ENUM(locura::ImageType, {{"Simple", 0}, {"Filled", 1}});
LOCURA_ENUM(locura::FillMethod, {{"Horizontal", 0}, {"Vertical", 1}});
