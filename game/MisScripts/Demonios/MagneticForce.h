// A magnet: each activation gives every physics-driven body of the tag within magnetRadius
// one pull towards it for the next physics step, magnetForce / max(distance, 1) as an
// acceleration (mass does not matter), once per collider found. Scene wiring activates it.
// Scene data: affectedTag, magnetForce, magnetRadius.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <string>

class MagneticForce final : public locura::Component {
public:
    static constexpr const char* kPulledLog = " el metodo de fuerza magnetica ha sido activado correctamente";

    std::string affectedTag = "AffectedByMagneticForce";
    float magnetForce = 10;
    float magnetRadius = 10;

    void ActivateMagneticForce();
};
