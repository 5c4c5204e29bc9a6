// A passage between two sections along x (checkAxisX) or z: blockA on the side of the larger
// coordinate (see SectionPassage). Scene data: blockA, blockB, checkAxisX.
#pragma once
#include "game/MisScripts/Escena/Mis Triggers/SectionPassage.h"

class BloqueCambia final : public SectionPassage {
public:
    bool checkAxisX = false;

protected:
    float Coordinate(const glm::vec3& position) const override { return checkAxisX ? position.x : position.z; }
};
