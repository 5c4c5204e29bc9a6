// Base of the game's items (doors, keys, notes, scares ...). ActivateObject() is the scripted
// way to trigger an item without the player; the base does nothing. Usable items also
// implement IInteractable themselves. No scene data of its own.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

class Items : public locura::Component {
public:
    virtual void ActivateObject() {}

protected:
    /// Removes the item's whole object after `destroyTimer` seconds of game time (0 or less:
    /// at the end of this frame). The wait is the item's own routine, so an item whose object
    /// is deactivated first stays.
    void DestroyObject(float destroyTimer);

private:
    locura::Routine DestroyAfter(float seconds);
};
