// What the full-screen panels (the code panel and the notes) share: hiding the panel at the
// start and binding its close button, showing and hiding it with its sounds, the player they
// freeze while open, and the tap that opens them while the player stands near. Not a component.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

class CameraLook;
class LocuraSystem;
class MovementController;

namespace locura {
class Button;
class Component;
class SceneObject;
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

    /// On the owner's first frame: hides `panel`, binds `close` to `button` ahead of the button's
    /// scene-data calls (wiring that reacts to the close finds it done), finds the player. A
    /// missing panel or button is one WARN naming `panelField` or the button.
    void Start(locura::Component& owner, const locura::Ref<locura::SceneObject>& panel, const char* panelField,
               const locura::Ref<locura::Button>& button, std::function<void()> close);
    /// Shows `panel`, freezes the player, plays `sound` through the action-sound player.
    void Show(const locura::Component& owner, const locura::Ref<locura::SceneObject>& panel,
              const locura::AudioClipPtr& sound);
    /// Hides `panel`, plays `sound`, gives the player back.
    void Hide(const locura::Component& owner, const locura::Ref<locura::SceneObject>& panel,
              const locura::AudioClipPtr& sound);

    /// The primary mouse button went down, or the first finger has just touched the screen,
    /// this frame, at a point over no interface element. A press that lands on the joystick or
    /// a button belongs to that control and never opens a panel.
    static bool TapStartedOutsideInterface();

private:
    bool warnedNoSound = false;
};
