// What the full-screen panels (the code panel and the notes) share: the player they freeze
// while open, and the tap that opens them while the player stands near. Not a component.
#pragma once
#include "engine/core/Ref.h"

#include <string>

class CameraLook;
class LocuraSystem;
class MovementController;

namespace locura {
class World;
}

class PanelPlayer {
public:
    locura::Ref<MovementController> movementController;
    locura::Ref<CameraLook> cameraLook;
    locura::Ref<LocuraSystem> locuraSystem;

    /// Takes the movement, look and madness of the object tagged "Player"; empty without one.
    void Find(locura::World& world);
    /// Stops and freezes walking and switches the look off (each only if found).
    void Freeze();
    /// Gives movement and look back, unless the player has died meanwhile.
    void Release();

    /// The primary mouse button went down, or the first finger has just touched the screen,
    /// this frame, at a point over no interface element. A press that lands on the joystick or
    /// a button belongs to that control and never opens a panel.
    static bool TapStartedOutsideInterface();
};
