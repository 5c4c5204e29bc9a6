/*
 * Checks how anchors, pivots and sizes become rectangles on the screen. The screen size and the
 * canvas settings give a scale factor, the canvas measures the screen divided by that factor, and
 * each element is laid out inside its parent in those units before being scaled to pixels. Tests
 * change the screen or the canvas and read the results straight away, so the layout has to answer
 * for the current settings without a frame passing. Positions count from the bottom-left corner.
 */
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

#include <cmath>
#include <ostream>
#include <vector>

namespace locura {
// Defined in locura instead of the test namespace so that argument-dependent lookup finds it when
// gtest streams a rectangle into a failure message.
std::ostream& operator<<(std::ostream& os, const UiRect& r) {
    return os << "(" << r.min.x << ", " << r.min.y << " size " << r.size.x << " x " << r.size.y << ")";
}
} // namespace locura

namespace locura::test {
namespace {

::testing::AssertionResult RectNear(const UiRect& actual, const UiRect& expected) {
    // Applies to each of the four numbers separately; anchors and scales are multiplied in
    // floating point, so exact equality would be too strict.
    constexpr float kTolerance = 1e-3f;
    const bool near = glm::all(glm::lessThanEqual(glm::abs(actual.min - expected.min), glm::vec2(kTolerance))) &&
                      glm::all(glm::lessThanEqual(glm::abs(actual.size - expected.size), glm::vec2(kTolerance)));
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

using CanvasLayout = UiFixture;

TEST_F(CanvasLayout, ScaleFactorFollowsWidthHeightOrABlend) {
    struct Case {
        int width, height;
        CanvasScaleMode mode;
        float match;
        float expected;
    };
    // The reference size is 1920x1080. At 2400x1080 the width ratio is 1.25 and the height ratio
    // 1, and a match of 0.5 expects sqrt(1.25 * 1), about 1.118: the blend is a geometric mean,
    // not the plain average of 1.125.
    const std::vector<Case> cases = {
        {1920, 1080, CanvasScaleMode::ScaleWithScreenSize, 0, 1},
        {3840, 2160, CanvasScaleMode::ScaleWithScreenSize, 0, 2},
        {960, 540, CanvasScaleMode::ScaleWithScreenSize, 1, 0.5f},
        {2400, 1080, CanvasScaleMode::ScaleWithScreenSize, 0, 1.25f},  // wider phone, width rules
        {2400, 1080, CanvasScaleMode::ScaleWithScreenSize, 1, 1},      // height rules
        {2400, 1080, CanvasScaleMode::ScaleWithScreenSize, 0.5f, std::sqrt(1.25f)},
        {3840, 1080, CanvasScaleMode::ScaleWithScreenSize, 0.5f, std::sqrt(2.0f)},
        {3840, 2160, CanvasScaleMode::ConstantPixelSize, 0, 1.5f},     // scaleFactor field below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
        Screen::SetSize(c.width, c.height);
        canvas->uiScaleMode = c.mode;
        canvas->matchWidthOrHeight = c.match;
        // Set for every case, so the scaling modes must ignore it while the constant one returns
        // it.
        canvas->scaleFactor = 1.5f;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-5f);
        // Units times scale must give back the pixels: at 2400 wide and scale 1.25 the canvas is
        // 1920 units wide.
        EXPECT_NEAR(canvas->Size().x * c.expected, static_cast<float>(c.width), 1e-2f);
    }
}

// Rectangles at two screen sizes: the reference one and one twice as wide and high (scale 2),
// plus a wider phone whose canvas follows the height (the canvas gets wider, not bigger).
TEST_F(CanvasLayout, RectanglesFollowAnchorsPivotsAndScreenSize) {
    struct Case {
        const char* name;
        // In order: lower anchor, upper anchor, pivot, the pivot's offset from the anchors, and
        // the size added to the span between the anchors.
        RectSpec spec;
        UiRect atReference;  // 1920x1080, pixels
        UiRect atWide;       // 2400x1080 matching height, pixels
    };
    // For the centred case the anchor falls on (960, 540); the pivot is the top-right corner, so
    // the whole size goes to its lower left and the corner is (860, 500). For the margins, 1920 -
    // 40 leaves 1880, and the central pivot shares the 40 as 20 on each side.
    const std::vector<Case> cases = {
        {"point anchor bottom-left", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 100}},
         {{100, 50}, {200, 100}}, {{100, 50}, {200, 100}}},
        {"point anchor centre, pivot top-right", {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {100, 40}},
         {{860, 500}, {100, 40}}, {{1100, 500}, {100, 40}}},
        {"point anchor top-right, offset inwards", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}},
         {{1860, 1020}, {50, 50}}, {{2340, 1020}, {50, 50}}},
        {"stretched right half", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {{960, 0}, {960, 1080}}, {{1200, 0}, {1200, 1080}}},
        {"stretched with margins of 20", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {{20, 20}, {1880, 1040}}, {{20, 20}, {2360, 1040}}},
        {"stretched bar along the bottom, pivot below", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 60}},
         {{0, 30}, {1920, 60}}, {{0, 30}, {2400, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = MakeRect(c.name, c.spec);
        Screen::SetSize(1920, 1080);
        // The end of the previous round left this at 1, so it is set again for each case.
        canvas->matchWidthOrHeight = 0;
        EXPECT_TRUE(RectNear(rt->ScreenRect(), c.atReference));
        Screen::SetSize(3840, 2160);
        EXPECT_TRUE(RectNear(rt->ScreenRect(), UiRect{c.atReference.min * 2.0f, c.atReference.size * 2.0f}));
        EXPECT_TRUE(RectNear(rt->CanvasRect(), c.atReference)) << "interface units do not change with the scale";
        Screen::SetSize(2400, 1080);
        // Matching the height keeps the scale at 1 and makes the canvas 2400 units wide. Matching
        // the width would give 1.25 and enlarge the fixed sizes.
        canvas->matchWidthOrHeight = 1;
        EXPECT_TRUE(RectNear(rt->ScreenRect(), c.atWide));
    }
}

TEST_F(CanvasLayout, ChildrenLayOutInTheirParentsRectangle) {
    // A panel inset by 50 on every side; a child pinned 10 inside its top-right corner; a plain
    // object without a rectangle in between passes the panel's rectangle through.
    RectTransform* panel = MakeRect("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
    SceneObject* group = Make("group");
    group->SetParent(&panel->Object(), false);
    // The panel's top-right corner is (1870, 1030). Moving 10 inwards puts the pivot at (1860,
    // 1020), and the size of 20 puts the lower corner at (1840, 1000).
    RectTransform* corner = MakeRect("corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {20, 20}}, group);
    RectTransform* half = MakeRect("half", {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}}, &panel->Object());

    EXPECT_TRUE(RectNear(panel->ScreenRect(), {{50, 50}, {1820, 980}}));
    EXPECT_TRUE(RectNear(corner->ScreenRect(), {{1840, 1000}, {20, 20}}));
    EXPECT_TRUE(RectNear(half->ScreenRect(), {{50, 50}, {910, 980}}));

    // The canvas still measures 1920x1080 units, so every expected pixel value is half of the one
    // above: 1840 becomes 920.
    Screen::SetSize(960, 540);  // scale 0.5
    EXPECT_TRUE(RectNear(panel->ScreenRect(), {{25, 25}, {910, 490}}));
    EXPECT_TRUE(RectNear(corner->ScreenRect(), {{920, 500}, {10, 10}}));
    EXPECT_FLOAT_EQ(corner->ScaleFactor(), 0.5f);
    EXPECT_EQ(corner->GetCanvas(), canvas);
}

TEST_F(CanvasLayout, LocalRectAndScreenToLocalAreRelativeToThePivot) {
    RectTransform* rt = MakeRect("knob", {{0, 0}, {0, 0}, {0.25f, 0.5f}, {400, 300}, {200, 100}});
    // The pivot lies 0.25 * 200 = 50 from the left and 0.5 * 100 = 50 from the bottom, which puts
    // the lower corner at (-50, -50).
    EXPECT_TRUE(RectNear(rt->Rect(), {{-50, -50}, {200, 100}}));
    Screen::SetSize(3840, 2160);
    EXPECT_TRUE(RectNear(rt->Rect(), {{-50, -50}, {200, 100}})) << "own units do not scale";
    // The point is (20, 40) pixels from the pivot; divided by the scale of 2 that is (10, 20) in
    // the element's own units.
    const glm::vec2 local = rt->ScreenToLocal(glm::vec2(820, 640));  // pixels: the pivot is at (800, 600)
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, 20, 1e-4f);
}

TEST_F(CanvasLayout, HitTestIncludesLeftAndBottomEdgesOnly) {
    RectTransform* rt = MakeRect("box", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {50, 40}});
    struct Case {
        glm::vec2 point;
        bool inside;
    };
    // The box holds x from 100 up to but not including 150, and y from 200 up to but not including
    // 240. With half-open edges, two boxes side by side never both claim a point on their shared
    // border.
    const std::vector<Case> cases = {
        {{100, 200}, true},     {{149.9f, 239.9f}, true}, {{125, 220}, true},
        {{150, 220}, false},    {{125, 240}, false},      {{99.9f, 220}, false},
        {{125, 199.9f}, false}, {{-125, -220}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt->Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;

    // At scale 2 the box spans x 200..300 and y 400..480, so its left bottom corner hits and x =
    // 300 is already outside.
    Screen::SetSize(3840, 2160);
    EXPECT_TRUE(rt->Contains({200, 400}));
    EXPECT_FALSE(rt->Contains({125, 220})) << "the box moved with the scale";
    EXPECT_FALSE(rt->Contains({300, 420}));
}

TEST_F(CanvasLayout, ElementOutsideAnyCanvasLaysOutAgainstTheScreenAtScaleOne) {
    Screen::SetSize(3840, 2160);
    RectTransform* loose = Make("loose")->AddComponent<RectTransform>();
    loose->anchorMin = glm::vec2(0.5f, 0);
    loose->anchorMax = glm::vec2(1, 1);
    // With nothing added to the anchored span, the anchors alone decide the size.
    loose->sizeDelta = glm::vec2(0);
    EXPECT_EQ(loose->GetCanvas(), nullptr);
    EXPECT_FLOAT_EQ(loose->ScaleFactor(), 1);
    // Half of the 3840 pixels, unscaled; a canvas matching the width would have given a scale of 2
    // on this screen.
    EXPECT_TRUE(RectNear(loose->ScreenRect(), {{1920, 0}, {1920, 2160}}));
}

} // namespace
} // namespace locura::test
