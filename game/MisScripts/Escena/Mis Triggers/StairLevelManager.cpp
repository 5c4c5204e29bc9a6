/*
 * Swaps two floors as the player crosses a stair trigger. Entry and exit read the same height test
 * with opposite results, store it in currentLevel, and SwitchFloors applies it at once.
 */
#include "game/MisScripts/Escena/Mis Triggers/StairLevelManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

using namespace locura;

void StairLevelManager::OnStart() {
    if (SceneObject* found = Object().GetWorld().FindWithTag("Player")) player = &found->GetTransform();
}

bool StairLevelManager::PlayerAbove() const { return player->Position().y > GetTransform().Position().y; }

void StairLevelManager::OnVolumeEnter(Collider& other) {
    if (!player || !other.Object().CompareTag("Player")) return;
    // With the trigger at height 3, entering at 4 gives level 1 and shows levelB; leaving at 4
    // gives 0 and shows levelA. Equal height counts as below.
    currentLevel = PlayerAbove() ? 1 : 0;
    SwitchFloors();
}

void StairLevelManager::OnVolumeLeave(Collider& other) {
    if (!player || !other.Object().CompareTag("Player")) return;
    currentLevel = PlayerAbove() ? 0 : 1;
    SwitchFloors();
}

void StairLevelManager::SwitchFloors() {
    if (SceneObject* a = levelA.Get()) a->SetActive(currentLevel == 0);
    if (SceneObject* b = levelB.Get()) b->SetActive(currentLevel == 1);
}

LOCURA_REGISTER(StairLevelManager) {
    c.Field("levelA", &StairLevelManager::levelA);
    c.Field("levelB", &StairLevelManager::levelB);
    c.State("currentLevel", &StairLevelManager::currentLevel);
}
