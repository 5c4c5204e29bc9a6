/*
 * Opens and closes the number panel through ShowPanel() and ClosePanel(), whichever way the
 * request arrives. isOpenPanel guards both, so PanelPlayer gets one Show() for each Hide().
 * OnStart() has to run first, as it hides the panel, connects the close button and finds the
 * player's components.
 */
#include "game/MisScripts/Escena/Interactivo/NumberPanelOpener.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"

using namespace locura;

void NumberPanelOpener::OnStart() {
    player.Start(*this, numberPanel, "numberPanel", closeButton, [this] { ClosePanel(); });
}

void NumberPanelOpener::OnFrame() {
    // Only the frame in which a press begins counts, so a finger held since before the player
    // entered the volume does not open the panel.
    if (isPlayerNearby && !isOpenPanel && PanelPlayer::TapStartedOutsideInterface()) ShowPanel();
}

void NumberPanelOpener::ShowPanel() {
    if (isOpenPanel) return;
    isOpenPanel = true;
    player.Show(*this, numberPanel, panelShowSound);
    isUIOpen = true;
}

void NumberPanelOpener::ClosePanel() {
    if (!isOpenPanel) return;
    isOpenPanel = false;
    player.Hide(*this, numberPanel, panelCloseSound);
    isUIOpen = false;
}

void NumberPanelOpener::OnVolumeEnter(Collider& other) {
    if (other.Object().CompareTag("Player")) isPlayerNearby = true;
}

void NumberPanelOpener::OnVolumeLeave(Collider& other) {
    // Other objects crossing the volume must not close the panel the player is using.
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
