// A prop that spins about its own forward axis at rotationSpeed degrees per second while the
// player stands in its trigger volume; each "Player" collider that enters starts one more
// spin, and a leave (or StopRotation) stops them all. Scene data: rotationSpeed.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

class RotatingObject final : public locura::Component {
public:
    float rotationSpeed = 60;
    bool isRotating = false;

    void StopRotation();

    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

private:
    locura::Routine Spin();
};
