// A door on the navigation mesh. Its object's box collider is the leaf: it is left out of
// the level geometry (it moves), and the doorway it fills when closed becomes polygons of
// their own that agents cross only while the door stands open. Open means the leaf has
// swung or slid out of its closed place, read from the object itself every physics step, so
// any door that moves its leaf (hinged, scripted, animated) counts without being told.
// The closed place is where the leaf stands when navigation first asks (the mesh is built
// after the scene loads, before anyone has opened a door).
// Scene data: openAngle (degrees the leaf turns before the way is free).
#pragma once
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace locura {

class NavDoorway final : public Component {
public:
    float openAngle = 30;

    /// The leaf's box at its closed place, as a local-to-world matrix over the unit cube.
    glm::mat4 ClosedBox() const;
    /// The leaf has turned by openAngle or moved by half its width from its closed place.
    bool IsOpen() const;

private:
    void RecordClosedPlace() const;
    glm::vec3 LeafCenter() const;
    mutable bool recorded = false;
    mutable glm::mat4 closedBox{1};
    mutable glm::quat closedRotation{1, 0, 0, 0};
    mutable glm::vec3 closedCenter{0};
    mutable float halfWidth = 0;
};

} // namespace locura
