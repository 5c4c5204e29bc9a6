/*
 * Tests a ray against a box, a sphere and a capsule, giving the entry distance and the outward
 * surface normal at that point. The box is solved by clipping the ray in the box's own frame,
 * while the sphere and capsule share a quadratic sphere test and the capsule adds its cylinder
 * side. The output hit is written just before a successful return, so a miss leaves the caller's
 * value untouched.
 */
#include "engine/physics/RayShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace locura {
namespace {

// Nearest entering distance of a ray into a sphere; false from inside or when it misses.
bool EnterSphere(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& center, float radius, float& t) {
    glm::vec3 oc = origin - center;
    float b = glm::dot(oc, dir);
    float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0) return false;
    // With the origin outside, a positive b puts the centre behind the ray, where the root below
    // would be negative.
    if (b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    // The smaller root is the entry. From (-3,0,0) along +X at a unit sphere on the origin, b =
    // -3, c = 8 and disc = 1, so t = 3 - 1 = 2.
    t = -b - std::sqrt(disc);
    return true;
}

glm::vec3 ClosestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment of no length would divide by zero; returning its start lets a capsule with equal
    // ends act as a sphere.
    if (len2 <= 0) return a;
    float s = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

} // namespace

bool RayBox(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& center,
            const glm::quat& rotation, const glm::vec3& halfExtents, RayShapeHit& hit) {
    // The conjugate is the inverse only for a unit quaternion. Rotation keeps the direction's
    // length, so distances found in the box's frame hold in world space too.
    glm::quat inverse = glm::conjugate(rotation);
    glm::vec3 o = inverse * (origin - center);
    glm::vec3 d = inverse * dir;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        float h = halfExtents[axis];
        // A ray parallel to this pair of faces never crosses them, so it either misses outright or
        // leaves the interval unchanged.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < -h || o[axis] > h) return false;
            continue;
        }
        float inv = 1.0f / d[axis];
        float t0 = (-h - o[axis]) * inv;
        float t1 = (h - o[axis]) * inv;
        float sign = -1;  // entering through the face that looks against the ray
        // Travelling along -X from x = 3 at half extent 1 gives t0 = 4 and t1 = 2; after the swap
        // the ray enters at 2 through the +X face, hence the positive sign.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        exit = std::min(exit, t1);
        // The ray is in the box only while it is between all three pairs of faces, so an empty
        // overlap is a miss.
        if (enter > exit) return false;
    }
    if (enterAxis < 0 || enter < 0 || enter > maxDistance) return false;
    glm::vec3 n(0);
    n[enterAxis] = enterSign;
    hit.distance = enter;
    hit.normal = rotation * n;
    return true;
}

bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& center,
               float radius, RayShapeHit& hit) {
    float t = 0;
    if (!EnterSphere(origin, dir, center, radius, t) || t > maxDistance) return false;
    hit.distance = t;
    hit.normal = glm::normalize(origin + dir * t - center);
    return true;
}

bool RayCapsule(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& a,
                const glm::vec3& b, float radius, RayShapeHit& hit) {
    glm::vec3 inside = origin - ClosestOnSegment(origin, a, b);
    // Must precede the sphere tests: from the middle of a long capsule the origin is outside both
    // end spheres, and a ray along the axis would report entering one of them.
    if (glm::dot(inside, inside) <= radius * radius) return false;

    // The capsule is the union of its two end spheres and the side of its cylinder; from
    // outside, the first entry into the union is the first entry into any of them.
    float best = std::numeric_limits<float>::infinity();
    float t = 0;
    if (EnterSphere(origin, dir, a, radius, t)) best = std::min(best, t);
    if (EnterSphere(origin, dir, b, radius, t)) best = std::min(best, t);

    glm::vec3 axis = b - a;
    float axisLen2 = glm::dot(axis, axis);
    if (axisLen2 > 0) {
        glm::vec3 oa = origin - a;
        float dAxis = glm::dot(dir, axis);
        float oAxis = glm::dot(oa, axis);
        // The side's quadratic is multiplied through by axisLen2 to avoid normalizing the axis. It
        // nears zero for a ray parallel to the axis, which can enter only through an end sphere.
        float qa = axisLen2 - dAxis * dAxis;
        // Half the usual linear coefficient, so the root formula needs no factors of 2 or 4.
        float qb = axisLen2 * glm::dot(oa, dir) - oAxis * dAxis;
        float qc = axisLen2 * glm::dot(oa, oa) - oAxis * oAxis - radius * radius * axisLen2;
        float disc = qb * qb - qa * qc;
        if (qa > 1e-12f && disc >= 0) {
            float tc = (-qb - std::sqrt(disc)) / qa;
            float along = oAxis + tc * dAxis;
            // The quadratic describes an endless cylinder; along runs from 0 at a to axisLen2 at
            // b, and entries beyond either end are dropped.
            if (tc >= 0 && along >= 0 && along <= axisLen2) best = std::min(best, tc);
        }
    }
    if (!(best <= maxDistance)) return false;
    glm::vec3 point = origin + dir * best;
    hit.distance = best;
    hit.normal = glm::normalize(point - ClosestOnSegment(point, a, b));
    return true;
}

} // namespace locura
