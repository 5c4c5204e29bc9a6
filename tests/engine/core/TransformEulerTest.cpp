/*
 * Compares the engine's conversion from Euler angles to a quaternion with a plain product of three
 * axis turns, then checks that converting back and forth keeps the rotation.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace locura::test {
namespace {

// Turns about Y, then X, then Z: what scene files and the editor mean by Euler angles.
glm::quat ThreeTurns(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // In a quaternion product the rightmost factor acts on a vector first.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

TEST(TransformEuler, AnglesOfZeroOnSomeAxesTurnAsAllThreeTurnsDo) {
    const glm::vec3 cases[] = {{0, 0, 0},    {0, 90, 0},     {0, -37.5f, 0}, {45, 0, 0},   {0, 0, 180},
                               {30, 60, 0},  {0, 120, -15},  {10, 0, 20},    {-80, 200, 5}, {359, 1, 0.001f}};
    for (const glm::vec3& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        const glm::quat got = Transform::EulerToQuat(c);
        const glm::quat want = ThreeTurns(c);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::length(got), 1.0f, 1e-6f);
        // Different angles can describe one rotation, so the round trip compares rotations, not
        // angles.
        const glm::vec3 back = Transform::QuatToEuler(got);
        EXPECT_NEAR(std::abs(glm::dot(Transform::EulerToQuat(back), want)), 1.0f, 1e-5f);
    }
}

} // namespace
} // namespace locura::test
