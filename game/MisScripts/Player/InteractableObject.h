// A plain component with an overridable Interact() that does nothing. It is not an
// IInteractable, so the interaction ray never uses it. No scene data.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

class InteractableObject : public locura::Component {
public:
    virtual void Interact() {}
};
