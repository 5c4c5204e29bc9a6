// The exact segment-to-box distance behind the capsule-in-volume tests, checked against known
// answers and against dense sampling along random segments.
#include "engine/physics/ShapeDistance.h"

#include <gtest/gtest.h>
#include <random>

namespace locura {
namespace {

// A segment from a to b against a box centred on the origin, with half its size along each axis in
// half. Equal ends make the segment a single point.
struct KnownCase {
    const char* what;
    glm::vec3 a, b, half;
    float distance;
};

TEST(ShapeDistance, SegmentBoxKnownAnswers) {
    const KnownCase cases[] = {
        {"through the middle", {-5, 0, 0}, {5, 0, 0}, {1, 1, 1}, 0},
        {"parallel above a face", {-3, 2, 0}, {3, 2, 0}, {1, 1, 1}, 1},
        {"a point off a corner", {2, 2, 2}, {2, 2, 2}, {1, 1, 1}, std::sqrt(3.0f)},
        {"ends short of a face", {5, 0, 0}, {3, 0, 0}, {1, 1, 1}, 2},
        {"skew past an edge", {2, -3, 0.5f}, {2, 3, 0.5f}, {1, 1, 1}, 1},
        {"diagonal past a corner", {3, 1, -1}, {1, 3, -1}, {1, 1, 1}, std::sqrt(2.0f)},
        {"flat box under a capsule", {0, 0.5f, 0}, {0, 1.5f, 0}, {10, 0.1f, 10}, 0.4f},
    };
    for (const KnownCase& c : cases) {
        const SegmentBoxClosest closest = SegmentBoxDistance(c.a, c.b, c.half);
        EXPECT_NEAR(std::sqrt(closest.distanceSquared), c.distance, 1e-4f) << c.what;
        // Checks t and onBox through the distance between the two points rather than against fixed
        // points, since a segment parallel to a face has many equally close ones.
        const glm::vec3 onSegment = c.a + (c.b - c.a) * closest.t;
        EXPECT_NEAR(glm::distance(onSegment, closest.onBox), c.distance, 1e-4f) << c.what << ": the points agree";
    }
}

TEST(ShapeDistance, SegmentBoxNeverAboveDenseSampling) {
    // The fixed seed gives the same cases on each run.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-4, 4), size(0.05f, 2.5f);
    for (int n = 0; n < 2000; ++n) {
        const glm::vec3 a(coordinate(random), coordinate(random), coordinate(random));
        const glm::vec3 b(coordinate(random), coordinate(random), coordinate(random));
        const glm::vec3 half(size(random), size(random), size(random));
        float sampled = 1e30f;
        for (int k = 0; k <= 4000; ++k) {
            const glm::vec3 p = a + (b - a) * (k / 4000.0f);
            // Clamping gives the box point nearest to p; for p inside the box the difference is
            // zero.
            const glm::vec3 d = p - glm::clamp(p, -half, half);
            sampled = std::min(sampled, glm::dot(d, d));
        }
        const float exact = SegmentBoxDistance(a, b, half).distanceSquared;
        // Samples lie on the segment, so the true minimum cannot exceed theirs beyond rounding.
        // From below, a segment is at most about 13.9 long, which puts samples no more than 0.0035
        // apart, well within the 0.01 allowed.
        ASSERT_LE(exact, sampled + 1e-4f) << "case " << n;
        ASSERT_GE(std::sqrt(exact), std::sqrt(sampled) - 0.01f) << "case " << n;
    }
}

TEST(ShapeDistance, CapsuleAgainstTurnedRoundedBox) {
    // A box turned 45 degrees about y: its corner points along +x at sqrt(2).
    RoundedBox box{{0, 0, 0}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)), {1, 1, 1}, 0};
    SegmentVolume capsule{{2, -0.5f, 0}, {2, 0.5f, 0}, 0.5f};
    // The gap is 2 - 1.414 - 0.5, about 0.086. At x 1.6 it becomes about -0.31, and negative means
    // overlap.
    EXPECT_NEAR(SurfaceDistance(capsule, box), 2 - std::sqrt(2.0f) - 0.5f, 1e-4f);
    capsule.a.x = capsule.b.x = 1.6f;
    EXPECT_LT(SurfaceDistance(capsule, box), 0) << "within reach of the corner";
    // Rounding cuts the corner: the same capsule clears a box whose corner is rounded off.
    RoundedBox rounded = box;
    // Rounding stays within the half size: the edge of the inner box is at 0.6 * sqrt(2) = 0.849,
    // and 0.4 more gives 1.249 instead of 1.414. The capsule at 1.864 with radius 0.5 therefore
    // overlaps the sharp corner by 0.05 but clears the rounded one by about 0.12.
    rounded.rounding = 0.4f;
    capsule.a.x = capsule.b.x = std::sqrt(2.0f) + 0.45f;
    EXPECT_LT(SurfaceDistance(capsule, box), 0);
    EXPECT_GT(SurfaceDistance(capsule, rounded), 0);
}

} // namespace
} // namespace locura
