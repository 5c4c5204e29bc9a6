/*
 * Turns a use into a pick-up: the item gives its feedback, disappears and reports itself to the
 * scene's collectible manager, which is looked up afresh for each collection.
 */
#include "game/MisScripts/Escena/Interactivo/CollectibleItem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/MisScripts/Escena/Managers/AudioSceneManager.h"
#include "game/MisScripts/Escena/Managers/CollectibleManager.h"

using namespace locura;

void CollectibleItem::Interact() { Collect(); }

void CollectibleItem::Collect() {
    CollectibleManager* manager = Object().GetWorld().FindComponent<CollectibleManager>();
    // Tested before any effect, so without a manager nothing is logged, played or hidden and the
    // piece stays in place.
    if (!manager) return;
    Log::Info("Pieza recogida: " + itemName);
    if (!soundOnCollect.empty())
        if (AudioSceneManager* sounds = AudioSceneManager::Instance()) sounds->Play(soundOnCollect);
    if (Image* picture = collectibleImage.Get()) {
        // The image component and its object are switched on separately, since either one may be
        // off in the scene.
        picture->SetEnabled(true);
        picture->Object().Activate();
    }
    Object().Deactivate();
    manager->AddCollectedPiece();
}

LOCURA_REGISTER(CollectibleItem) {
    c.Base<Items>();
    c.Field("itemName", &CollectibleItem::itemName);
    c.Field("soundOnCollect", &CollectibleItem::soundOnCollect);
    c.Field("collectibleImage", &CollectibleItem::collectibleImage);
    c.Op("Interact", &CollectibleItem::Interact);
    c.Op("Collect", &CollectibleItem::Collect);
}
