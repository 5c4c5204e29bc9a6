/*
 * Registers the asset texture as scene data beside Graphic's fields.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/TypeRegistry.h"

LOCURA_REGISTER_NAMED(locura::RawImage, "RawImage") {
    using locura::RawImage;
    c.Base<locura::Graphic>();
    c.Field("texture", &RawImage::texture);
}
