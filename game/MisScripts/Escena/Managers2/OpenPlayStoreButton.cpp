/*
 * Turns a click into a request to open a web address, through a listener bound at start.
 */
#include "game/MisScripts/Escena/Managers2/OpenPlayStoreButton.h"

#include "engine/app/OpenUrl.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

void OpenPlayStoreButton::OnStart() {
    // The listener reads playStoreURL at the click, not here, so a later change of the field still
    // counts.
    if (locura::Button* boton = GetComponent<locura::Button>()) boton->AddListener([this] { OpenPlayStore(); });
}

void OpenPlayStoreButton::OpenPlayStore() { locura::app::OpenURL(playStoreURL); }

LOCURA_REGISTER(OpenPlayStoreButton) {
    c.Field("playStoreURL", &OpenPlayStoreButton::playStoreURL);
    c.Op("OpenPlayStore", &OpenPlayStoreButton::OpenPlayStore);
}
