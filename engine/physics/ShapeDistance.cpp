#include "engine/physics/ShapeDistance.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace locura {
namespace {

float SquaredOutside(const glm::vec3& p, const glm::vec3& half, glm::vec3& onBox) {
    onBox = glm::clamp(p, -half, half);
    const glm::vec3 d = p - onBox;
    return glm::dot(d, d);
}

} // namespace

SegmentBoxClosest SegmentBoxDistance(const glm::vec3& a, const glm::vec3& b, const glm::vec3& half) {
    const glm::vec3 d = b - a;
    // Where the segment crosses the planes of the faces: inside each piece between two
    // crossings, every axis is either inside its slab or outside on a fixed side.
    std::array<float, 8> cuts{};
    int count = 0;
    cuts[count++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float side : {-half[i], half[i]}) {
            const float t = (side - a[i]) / d[i];
            if (!(t > 0 && t < 1)) continue;
            // Insertion keeps the few cuts in order.
            int at = count++;
            for (; cuts[at - 1] > t; --at) cuts[at] = cuts[at - 1];
            cuts[at] = t;
        }
    }
    cuts[count++] = 1;

    SegmentBoxClosest best;
    best.distanceSquared = SquaredOutside(a, half, best.onBox);
    best.t = 0;
    // Where a stretch of the segment lies equally close (along a face), the point nearest the
    // segment's middle stands for it: a capsule flat against a wall touches it at its side.
    auto consider = [&](float t) {
        glm::vec3 onBox;
        const float squared = SquaredOutside(a + d * t, half, onBox);
        const float tie = 1e-6f * std::max(1.0f, best.distanceSquared);
        if (squared < best.distanceSquared - tie ||
            (squared <= best.distanceSquared + tie && std::fabs(t - 0.5f) < std::fabs(best.t - 0.5f)))
            best = {squared, t, onBox};
    };
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        consider(t1);
        if (t1 <= t0) continue;
        // On this piece the squared distance is A t^2 + B t + C over the axes outside their slab.
        const glm::vec3 mid = a + d * (0.5f * (t0 + t1));
        float A = 0, B = 0;
        for (int i = 0; i < 3; ++i) {
            float face;
            if (mid[i] > half[i]) face = half[i];
            else if (mid[i] < -half[i]) face = -half[i];
            else continue;
            A += d[i] * d[i];
            B += 2 * d[i] * (a[i] - face);
        }
        if (A <= 0) {
            consider(std::clamp(0.5f, t0, t1));
            continue;
        }
        const float t = -B / (2 * A);
        if (t > t0 && t < t1) consider(t);
    }
    return best;
}

namespace {

// A volume seen from a box: its segment in the box's frame, the box's core and how far the two
// roundings reach between them.
struct InBoxFrame {
    glm::quat inverse;
    glm::vec3 a, b, core;
    float reach;
    InBoxFrame(const SegmentVolume& volume, const RoundedBox& box)
        : inverse(glm::conjugate(box.rotation)),
          a(inverse * (volume.a - box.center)),
          b(inverse * (volume.b - box.center)),
          core(glm::max(box.halfExtents - glm::vec3(box.rounding), glm::vec3(0))),
          reach(volume.radius + box.rounding) {}
};

} // namespace

float SurfaceDistance(const SegmentVolume& volume, const RoundedBox& box) {
    const InBoxFrame local(volume, box);
    const SegmentBoxClosest closest = SegmentBoxDistance(local.a, local.b, local.core);
    const float reach = local.reach;
    if (closest.distanceSquared > 0) return std::sqrt(closest.distanceSquared) - reach;
    // The segment touches the core: overlapping by at least the two roundings.
    return -reach;
}

CastOutcome CastVolumeAtBox(const SegmentVolume& volume, const glm::vec3& motion, const RoundedBox& box,
                            float tolerance, VolumeCast& hit) {
    constexpr int kMaxSteps = 64;
    const InBoxFrame local(volume, box);
    const glm::vec3& a = local.a;
    const glm::vec3& b = local.b;
    const glm::vec3& core = local.core;
    const float reach = local.reach;
    const glm::vec3 move = local.inverse * motion;

    float along = 0;
    float distance = 0, closing = 0;
    glm::vec3 normal(0), onCore(0);
    // The gap and the closing speed at a point of the motion; false when the cores meet.
    auto measure = [&](float at) {
        const glm::vec3 shift = move * at;
        const SegmentBoxClosest closest = SegmentBoxDistance(a + shift, b + shift, core);
        if (closest.distanceSquared <= 0) return false;
        const float length = std::sqrt(closest.distanceSquared);
        const glm::vec3 onSegment = a + shift + (b - a) * closest.t;
        normal = (onSegment - closest.onBox) / length;
        onCore = closest.onBox;
        distance = length - reach;
        closing = -glm::dot(move, normal);
        return true;
    };
    if (!measure(0)) return CastOutcome::CoresOverlap;
    if (closing <= FLT_EPSILON) return CastOutcome::Miss;
    for (int step = 0; distance > tolerance; ++step) {
        if (step >= kMaxSteps) return CastOutcome::Miss;
        const float next = along + distance / closing;
        if (next > 1 || next <= along) return CastOutcome::Miss;
        along = next;
        if (!measure(along)) return CastOutcome::CoresOverlap;
        if (closing <= FLT_EPSILON) return CastOutcome::Miss;
    }
    hit.fraction = along;
    hit.normal = box.rotation * normal;
    hit.point = box.center + box.rotation * (onCore + normal * box.rounding);
    return CastOutcome::Hit;
}

} // namespace locura
