#include "game/MisScripts/Escena/Interactivo/NumberPanelOpener.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "game/MisScripts/Escena/Interactivo/ActionSound.h"

using namespace locura;

void NumberPanelOpener::OnStart() {
    const std::string who = "NumberPanelOpener en \"" + Object().Name() + "\": ";
    if (SceneObject* panel = numberPanel.Get()) panel->SetActive(false);
    else Log::Warn(who + "falta numberPanel; el panel no se muestra");
    if (Button* button = closeButton.Get())
        button->AddListenerBeforeScene([self = Ref<NumberPanelOpener>(this)] {
            if (self) self->ClosePanel();
        });
    else Log::Warn(who + "falta closeButton; el panel solo se cierra al alejarse");
    player.Find(Object().GetWorld());
}

void NumberPanelOpener::OnFrame() {
    if (isPlayerNearby && !isOpenPanel && PanelPlayer::TapStartedOutsideInterface()) ShowPanel();
}

void NumberPanelOpener::ShowPanel() {
    if (isOpenPanel) return;
    isOpenPanel = true;
    if (SceneObject* panel = numberPanel.Get()) panel->SetActive(true);
    player.Freeze();
    PlayActionSound(panelShowSound, *this, warnedNoSound);
    isUIOpen = true;
}

void NumberPanelOpener::ClosePanel() {
    if (!isOpenPanel) return;
    isOpenPanel = false;
    if (SceneObject* panel = numberPanel.Get()) panel->SetActive(false);
    PlayActionSound(panelCloseSound, *this, warnedNoSound);
    player.Release();
    isUIOpen = false;
}

void NumberPanelOpener::OnVolumeEnter(Collider& other) {
    if (other.Object().CompareTag("Player")) isPlayerNearby = true;
}

void NumberPanelOpener::OnVolumeLeave(Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    isPlayerNearby = false;
    ClosePanel();
}

LOCURA_REGISTER(NumberPanelOpener) {
    c.Base<Items>().Base<IInteractable>();
    c.Field("numberPanel", &NumberPanelOpener::numberPanel);
    c.Field("closeButton", &NumberPanelOpener::closeButton);
    c.State("isPlayerNearby", &NumberPanelOpener::isPlayerNearby);
    c.State("isUIOpen", &NumberPanelOpener::isUIOpen);
    c.Field("panelShowSound", &NumberPanelOpener::panelShowSound);
    c.Field("panelCloseSound", &NumberPanelOpener::panelCloseSound);
    c.State("isOpenPanel", &NumberPanelOpener::isOpenPanel);
    c.Op("ShowPanel", &NumberPanelOpener::ShowPanel);
    c.Op("ClosePanel", &NumberPanelOpener::ClosePanel);
    c.Op("IsUIOpen", &NumberPanelOpener::IsUIOpen);
    c.Op("IsPanelOpen", &NumberPanelOpener::IsPanelOpen);
}
