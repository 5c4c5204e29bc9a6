// A texture shown as it is on the interface (a video's picture, a render target).
// Scene data: color, raycastTarget, texture.
#pragma once
#include "engine/core/Codec.h"
#include "engine/ui/Graphic.h"

namespace locura {

class RawImage final : public Graphic {
public:
    AssetRef texture;
};

} // namespace locura
