// A light's state: kind, strength, reach, cone, colour and shadow mode; switched on and off
// through the component's enabled flag. Nothing is lit yet: the renderer reads this later.
// Scene data: enabled, lightType (the kind; "type" names the component), intensity, range,
// spotAngle, color, shadows.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace locura {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
public:
    LightType type = LightType::Point;
    float intensity = 1;
    /// World units; for spot and point lights.
    float range = 10;
    /// Full cone angle in degrees; for spot lights.
    float spotAngle = 30;
    glm::vec4 color{1};
    LightShadows shadows = LightShadows::None;

    /// Lit: enabled and its object active.
    bool IsLit() const { return IsActiveAndEnabled(); }
};

} // namespace locura

LOCURA_ENUM(locura::LightType, {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
LOCURA_ENUM(locura::LightShadows, {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
