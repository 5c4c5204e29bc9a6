// Opens the full-screen number panel (the keypad's controls) when used, or on a tap that
// starts outside the interface while the player stands in its trigger volume; the player
// cannot move or look while it is open. The close button, or walking out, closes it; closing
// acts only on an open panel.
// Scene data: numberPanel, closeButton, panelShowSound, panelCloseSound.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Escena/Interactivo/PanelPlayer.h"
#include "game/MisScripts/Player/IInteractable.h"
#include "game/MisScripts/Player/Items.h"

namespace locura {
class Button;
class SceneObject;
}

class NumberPanelOpener final : public Items, public IInteractable {
public:
    locura::Ref<locura::SceneObject> numberPanel;
    locura::Ref<locura::Button> closeButton;
    PanelPlayer player;
    bool isPlayerNearby = false;
    bool isUIOpen = false;
    locura::AudioClipPtr panelShowSound;
    locura::AudioClipPtr panelCloseSound;
    bool isOpenPanel = false;

    void Interact() override { ShowPanel(); }
    void ActivateObject() override { ShowPanel(); }
    void ShowPanel();
    void ClosePanel();
    bool IsUIOpen() const { return isUIOpen; }
    bool IsPanelOpen() const { return isOpenPanel; }

    void OnStart() override;
    void OnFrame() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;
};
