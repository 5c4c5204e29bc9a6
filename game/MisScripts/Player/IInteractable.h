// What the player can use: the interaction ray binds the interact button to the component
// implementing this on the object whose collider it hits.
#pragma once

class IInteractable {
public:
    virtual ~IInteractable() = default;
    /// The player uses this object; each implementer decides what happens.
    virtual void Interact() = 0;
};
