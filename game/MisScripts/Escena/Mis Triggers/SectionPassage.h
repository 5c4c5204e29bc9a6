// Base of the passages between two level sections (SceneBlockManager, BloqueCambia): the
// player's side of the passage, by one coordinate, at entry and at exit chooses the section
// to show, and from the first entry on that choice is enforced every frame. blockA lies on the
// side of the larger coordinate. Scene data: blockA, blockB.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace locura {
class SceneObject;
class Transform;
}

class SectionPassage : public locura::Component {
public:
    locura::Ref<locura::SceneObject> blockA;
    locura::Ref<locura::SceneObject> blockB;
    locura::Ref<locura::Transform> player;
    bool isMovingToA = false;
    bool isMovingToB = false;

    void OnStart() override;
    void OnFrame() override;
    void OnVolumeEnter(locura::Collider& other) override;
    void OnVolumeLeave(locura::Collider& other) override;

protected:
    /// The coordinate compared, for the player and for the passage alike.
    virtual float Coordinate(const glm::vec3& position) const = 0;

private:
    /// The player is on A's side (strictly larger coordinate than the passage).
    bool PlayerOnASide() const;
    void HeadTo(bool toA);
};
