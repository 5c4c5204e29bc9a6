/*
 * Adding a piece raises the count and at once tests the door. The door step is also registered as
 * an op of its own, so it can run without a piece being added.
 */
#include "game/MisScripts/Escena/Managers/CollectibleManager.h"

#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Escena/Interactivo/Puertas.h"

void CollectibleManager::AddCollectedPiece() {
    collectedPieces += 1;
    CheckAndOpenDoor();
}

void CollectibleManager::CheckAndOpenDoor() {
    Puertas* door = doorToOpen.Get();
    // With totalRequiredPieces at 3, the calls for pieces 1 and 2 end here and the third goes on.
    if (!AreAllPiecesCollected() || !door) return;
    if (door->IsNeededPass()) return;
    door->SetIsNeedKey(false);
    door->OpenClose();
}

LOCURA_REGISTER(CollectibleManager) {
    c.Field("collectedPieces", &CollectibleManager::collectedPieces);
    c.Field("doorToOpen", &CollectibleManager::doorToOpen);
    c.Field("totalRequiredPieces", &CollectibleManager::totalRequiredPieces);
    c.Op("AddCollectedPiece", &CollectibleManager::AddCollectedPiece);
    c.Op("CheckAndOpenDoor", &CollectibleManager::CheckAndOpenDoor);
    c.Op("SetRequiredPieces", &CollectibleManager::SetRequiredPieces);
    c.Property("allPiecesCollected", &CollectibleManager::AreAllPiecesCollected, nullptr);
}
