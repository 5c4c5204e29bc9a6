// A readable note: using it, or a tap that starts outside the interface while the player
// stands in its trigger volume, shows its full-screen panel, freezes the player and plays
// its show sound (and its video, when it has one). The close button, or walking out, closes
// it. The close button's own scene-data calls run after the note has closed.
// Scene data: notePanel, closeButton, useVideoClip, videoPlayer (an object with a
// "VideoPlayer"; played through its registered Play), noteShowSound, noteCloseSound.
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

class Notas final : public Items, public IInteractable {
public:
    static constexpr const char* kVideoType = "VideoPlayer";

    locura::Ref<locura::SceneObject> notePanel;
    locura::Ref<locura::Button> closeButton;
    PanelPlayer player;
    bool isPlayerNearby = false;
    bool isUIOpen = false;
    bool useVideoClip = true;
    locura::Ref<locura::SceneObject> videoPlayer;
    locura::AudioClipPtr noteShowSound;
    locura::AudioClipPtr noteCloseSound;
    bool isOpenNote = false;

    void Interact() override { ShowNote(); }
    void ActivateObject() override { ShowNote(); }
    void ShowNote();
    void CloseNote();
    bool IsUIOpen() const { return isUIOpen; }
    bool IsNoteOpen() const { return isOpenNote; }

    void OnStart() override;
    void OnFrame() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

private:
    void PlayVideo();
    bool warnedNoVideo = false;
};
