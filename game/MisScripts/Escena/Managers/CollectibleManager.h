// Counts the scene's collected pieces; once enough are in, every further piece too, it opens
// (toggles) its door, unless the door still waits for its code.
// Scene data: doorToOpen, totalRequiredPieces.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Puertas;

class CollectibleManager final : public locura::Component {
public:
    int collectedPieces = 0;
    locura::Ref<Puertas> doorToOpen;
    int totalRequiredPieces = 1;

    void AddCollectedPiece();
    void CheckAndOpenDoor();
    bool AreAllPiecesCollected() const { return collectedPieces >= totalRequiredPieces; }
    void SetRequiredPieces(int requiredPieces) { totalRequiredPieces = requiredPieces; }
};
