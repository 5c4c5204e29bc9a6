// A passage between two sections along z: blockA on the side of larger z, blockB on the side
// of smaller z (see SectionPassage). Scene data: blockA, blockB.
#pragma once
#include "game/MisScripts/Escena/Mis Triggers/SectionPassage.h"

class SceneBlockManager final : public SectionPassage {
protected:
    float Coordinate(const glm::vec3& position) const override { return position.z; }
};
