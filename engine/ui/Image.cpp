/*
 * Works out which part of an image's screen rectangle shows, from its fill settings, and registers
 * its scene data.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace locura {

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

UiRect Image::VisibleScreenRect() const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return UiRect{};
    UiRect r = rt->ScreenRect();
    if (type != ImageType::Filled) return r;
    const int axis = fillMethod == FillMethod::Vertical ? 1 : 0;
    const float full = r.size[axis];
    r.size[axis] = full * fillAmount;
    // Filling from the far end moves the start past the unfilled part: 200 pixels at 0.25 show 50,
    // and min moves by 150.
    if (fillOrigin == 1) r.min[axis] += full - r.size[axis];
    return r;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::Image, "Image") {
    using locura::Image;
    c.Base<locura::Graphic>();
    c.Field("sprite", &Image::sprite);
    c.Field("type", &Image::type);
    // A component's "type" key in scene files names its class, so scene data sets the kind here.
    c.Field("imageType", &Image::type);
    c.Field("fillMethod", &Image::fillMethod);
    c.Field("fillOrigin", &Image::fillOrigin);
    // A property rather than a field, so loaded values are clamped too.
    c.Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
}
