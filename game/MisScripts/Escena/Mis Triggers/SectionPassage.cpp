/*
 * Turns the player's side of the passage into a choice between two blocks. The volume callbacks
 * set a pair of flags, and OnFrame applies them to the blocks each frame. Until the first entry
 * both flags are false and the blocks stay as they are.
 */
#include "game/MisScripts/Escena/Mis Triggers/SectionPassage.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

using namespace locura;

namespace {
void SetActive(const Ref<SceneObject>& object, bool active) {
    SceneObject* o = object.Get();
    if (o && o->ActiveSelf() != active) o->SetActive(active);
}
} // namespace

void SectionPassage::OnStart() {
    if (SceneObject* found = Object().GetWorld().FindWithTag("Player")) player = &found->GetTransform();
}

bool SectionPassage::PlayerOnASide() const {
    return Coordinate(player->Position()) > Coordinate(GetTransform().Position());
}

void SectionPassage::HeadTo(bool toA) {
    isMovingToA = toA;
    isMovingToB = !toA;
}

void SectionPassage::OnVolumeEnter(Collider& other) {
    if (!player || !other.Object().CompareTag("Player")) return;
    // Entry picks the far side, exit the near one. With the passage at 10, entering at 8 shows A;
    // leaving at 8 shows B again, leaving at 12 keeps A.
    HeadTo(!PlayerOnASide());
}

void SectionPassage::OnVolumeLeave(Collider& other) {
    if (!player || !other.Object().CompareTag("Player")) return;
    HeadTo(PlayerOnASide());
}

void SectionPassage::OnFrame() {
    if (!isMovingToA && !isMovingToB) return;
    SetActive(blockA, isMovingToA);
    SetActive(blockB, !isMovingToA);
}

LOCURA_REGISTER(SectionPassage) {
    c.Field("blockA", &SectionPassage::blockA);
    c.Field("blockB", &SectionPassage::blockB);
    c.State("isMovingToA", &SectionPassage::isMovingToA);
    c.State("isMovingToB", &SectionPassage::isMovingToB);
}
