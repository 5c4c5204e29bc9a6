// How a scene's darkness looks: the ambient light, the fog that swallows distance, and how
// much the picture darkens towards its corners. The first active RenderSettings in the loaded
// scenes is used; without one the defaults below make a dark room with black fog.
// Scene data: ambientColor, fogColor, fogDensity, vignette.
#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace locura {

/// The values themselves, as the renderer reads them (colours as authored, not linear).
struct LightingValues {
    glm::vec3 ambientColor{0.035f, 0.035f, 0.045f};
    glm::vec3 fogColor{0};
    /// Exponential-squared fog: visibility exp(-(density x distance)^2); 0 for none.
    float fogDensity = 0.06f;
    /// 0 none, 1 strong.
    float vignette = 0.45f;
};

class RenderSettings final : public Component {
public:
    glm::vec3 ambientColor = LightingValues{}.ambientColor;
    glm::vec3 fogColor = LightingValues{}.fogColor;
    float fogDensity = LightingValues{}.fogDensity;
    float vignette = LightingValues{}.vignette;

    LightingValues Values() const { return {ambientColor, fogColor, fogDensity, vignette}; }

    void OnActivated() override;
    void OnDeactivated() override;
};

} // namespace locura
