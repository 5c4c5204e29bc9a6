// Registry entries of the engine's own core types: the object itself and its transform.
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

// EventList::Add looks up a call on the object itself in this entry, and EventList::Write saves
// the operation's name, so renaming an Op here breaks scene data that holds the old name.
LOCURA_REGISTER_NAMED(locura::SceneObject, "SceneObject") {
    using locura::SceneObject;
    c.Property("name", &SceneObject::Name, &SceneObject::SetName);
    c.Property("tag", &SceneObject::Tag, &SceneObject::SetTag);
    c.Property("layer", &SceneObject::Layer, &SceneObject::SetLayer);
    c.Property("active", &SceneObject::ActiveSelf, &SceneObject::SetActive);
    c.Property("activeInHierarchy", &SceneObject::ActiveInHierarchy, nullptr);
    c.Op("Activate", &SceneObject::Activate);
    c.Op("Deactivate", &SceneObject::Deactivate);
    // Registered as an operation besides the "active" property, so an event can pass the state as
    // its argument.
    c.Op("SetActive", &SceneObject::SetActive);
    // Data says "Destroy", but the method run is DestroyAtEndOfFrame.
    c.Op("Destroy", &SceneObject::DestroyAtEndOfFrame);
}

LOCURA_REGISTER_NAMED(locura::Transform, "Transform") {
    using locura::Transform;
    c.Property("position", &Transform::Position, &Transform::SetPosition);
    c.Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition);
    // Both rotation properties go through the Euler angle accessors, so data holds angles.
    c.Property("rotation", &Transform::EulerAngles, &Transform::SetEulerAngles);
    c.Property("localRotation", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles);
    c.Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale);
    c.Property("forward", &Transform::Forward, nullptr);
    c.Op("SetPosition", &Transform::SetPosition);
    c.Op("LookAt", &Transform::LookAtPoint);
}
