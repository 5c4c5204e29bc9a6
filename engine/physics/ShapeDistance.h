// Exact distances between the convex volumes the game uses most (capsules, spheres and boxes),
// so the common pairs skip Bullet's iterative GJK.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace locura {

/// The closest pair of points between a segment and a box.
struct SegmentBoxClosest {
    float distanceSquared = 0;
    float t = 0;               // along the segment, 0 at its start, 1 at its end
    glm::vec3 onBox{0};        // in the box's frame
};

/// Segment a..b against the box [-halfExtents, halfExtents], both given in the box's frame.
/// Exact: the squared distance along the segment is a convex piecewise quadratic whose pieces
/// change where the segment crosses a face's plane.
SegmentBoxClosest SegmentBoxDistance(const glm::vec3& a, const glm::vec3& b, const glm::vec3& halfExtents);

/// A capsule (a sphere when a == b) around the segment a..b, in world space.
struct SegmentVolume {
    glm::vec3 a{0}, b{0};
    float radius = 0;
};

/// A box turned by `rotation` about `center`, with rounded edges of radius `rounding` (the box
/// is the core of half size halfExtents - rounding, grown by rounding).
struct RoundedBox {
    glm::vec3 center{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 halfExtents{0};
    float rounding = 0;
};

/// Distance between the two surfaces; negative when they overlap (then it is only a measure of
/// depth along the cores' closest points, not the separating distance).
float SurfaceDistance(const SegmentVolume& volume, const RoundedBox& box);

/// Where a volume moving by `motion` first comes within `tolerance` of a box while closing in.
struct VolumeCast {
    float fraction = 1;   // of the motion
    glm::vec3 normal{0};  // from the box towards the volume
    glm::vec3 point{0};   // on the box's surface
};

enum class CastOutcome { Miss, Hit, CoresOverlap };

/// Conservative advancement along the closest points, step by step: the same walk as a general
/// convex cast, on exact distances. A volume that moves away or along the box never hits it;
/// one whose core segment already enters the box's core is left to a general solver.
CastOutcome CastVolumeAtBox(const SegmentVolume& volume, const glm::vec3& motion, const RoundedBox& box,
                            float tolerance, VolumeCast& hit);

} // namespace locura
