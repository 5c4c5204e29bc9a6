/*
 * Registers the type and exposes its overridable Interact as an operation.
 */
#include "game/MisScripts/Player/InteractableObject.h"

LOCURA_REGISTER(InteractableObject) { c.Op("Interact", &InteractableObject::Interact); }
