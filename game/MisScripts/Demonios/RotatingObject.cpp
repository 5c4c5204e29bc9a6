/*
 * Turns the object while a player collider is inside its volume. Entering sets a flag and starts a
 * per-frame routine; leaving clears the flag and stops the routines.
 */
#include "game/MisScripts/Demonios/RotatingObject.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

using namespace locura;

void RotatingObject::OnVolumeEnter(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    // Set before the routine starts, since Spin ends at once if it finds the flag false.
    isRotating = true;
    StartRoutine(Spin());
}

void RotatingObject::OnVolumeLeave(Collider& other) {
    if (other.Object().CompareTag("Player")) StopRotation();
}

void RotatingObject::StopRotation() {
    if (!isRotating) return;
    StopAllRoutines();
    isRotating = false;
}

Routine RotatingObject::Spin() {
    while (isRotating) {
        // Scaled by frame time: at 60 degrees per second, a 0.05 s frame turns it 3 degrees.
        GetTransform().RotateLocal({0, 0, rotationSpeed * Time::DeltaTime()});
        co_await NextFrame{};
    }
}

LOCURA_REGISTER(RotatingObject) {
    c.Field("rotationSpeed", &RotatingObject::rotationSpeed);
    c.State("isRotating", &RotatingObject::isRotating);
    c.Op("StopRotation", &RotatingObject::StopRotation);
}
