/*
 * Changes a slider by calls, by pointer and by scene fields, and checks the value it settles on,
 * what its listeners hear and where its fill and handle go. The fixture puts the slider on a track
 * image and records each notification in a list that tests clear before the step they measure.
 * Bounds, direction and rounding are plain fields, and the tests set them before the call that has
 * to respect them.
 */
#include "engine/ui/Slider.h"

#include "engine/core/TypeRegistry.h"

#include "tests/engine/ui/UiFixture.h"

#include <vector>

namespace locura::test {
namespace {

class SliderValue : public UiFixture {
protected:
    Slider* slider = nullptr;
    std::vector<float> changes;
    void SetUp() override {
        UiFixture::SetUp();
        Image* track = MakeImage("slider", {100, 100}, {400, 40});
        slider = track->Object().AddComponent<Slider>();
        // The listener captures the fixture, so it must not be called once the fixture is gone.
        slider->AddListener([this](float v) { changes.push_back(v); });
    }
};

TEST_F(SliderValue, ValuesFitTheBoundsAndOnlyChangesNotify) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float set;
        float expected;
        bool notifies;
    };
    // The cases share one slider and depend on their order: "same again" is silent because the
    // case before it left 0.25. Bounds of 10 and 0 act as 0 to 10, so 12 becomes 10.
    const std::vector<Case> cases = {
        {"inside", 0, 1, false, 0.25f, 0.25f, true},
        {"same again", 0, 1, false, 0.25f, 0.25f, false},
        {"above the maximum", 0, 1, false, 7, 1, true},
        {"below the minimum", 0, 1, false, -3, 0, true},
        {"whole numbers round", 0, 10, true, 3.6f, 4, true},
        {"whole numbers stay inside", 0.5f, 9.5f, true, 9.4f, 9, true},
        {"bounds given backwards", 10, 0, false, 12, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        // Cleared after the fields are set, so the count belongs to SetValue alone.
        changes.clear();
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.expected);
        EXPECT_EQ(changes.size(), c.notifies ? 1u : 0u);
        // A failed EXPECT does not stop the test, so the list is checked before its first entry is
        // read.
        if (c.notifies && !changes.empty()) {
            EXPECT_FLOAT_EQ(changes[0], c.expected) << "listeners get the new value";
        }
    }
    changes.clear();
    // The value stands at 10 here, so 0.5 is a real change and the silence comes from the method,
    // not from an equal value.
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderValue, PointerSetsTheValueAlongTheDirection) {
    struct Case {
        SliderDirection direction;
        glm::vec2 point;
        float expected;
    };
    // The track spans x 100..500 and y 100..140.
    const std::vector<Case> cases = {
        {SliderDirection::LeftToRight, {200, 120}, 0.25f}, {SliderDirection::LeftToRight, {900, 120}, 1},
        {SliderDirection::RightToLeft, {200, 120}, 0.75f}, {SliderDirection::BottomToTop, {300, 130}, 0.75f},
        {SliderDirection::TopToBottom, {300, 130}, 0.25f},
    };
    for (const Case& c : cases) {
        slider->direction = c.direction;
        slider->SetValueWithoutNotify(0.5f);
        // The centre reads 0.5 in all four directions, so this holds whichever one is set.
        Down(0, {300, 120});  // the middle of the track
        EXPECT_NEAR(slider->Value(), 0.5f, 1e-5f);
        Move(0, c.point);  // drags keep following, even off the track
        EXPECT_NEAR(slider->Value(), c.expected, 1e-5f) << static_cast<int>(c.direction);
        // Releasing and stepping a frame ends the drag before the next case presses the same
        // pointer.
        Up(0, c.point);
        StepFrames(1);
    }
    slider->interactable = false;
    slider->direction = SliderDirection::LeftToRight;
    // A tap on the left edge would set 0 if it counted; 0.25 is what the last case left.
    Tap(0, {100, 120});
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-5f) << "a slider that is not interactable ignores pointers";
}

TEST_F(SliderValue, FillAndHandleFollowTheValue) {
    RectSpec stretched;
    // Without a size of its own the fill is exactly as wide as its anchors say, which the width
    // check below needs.
    stretched.sizeDelta = glm::vec2(0);
    RectTransform* fill = MakeRect("fill", stretched, &slider->Object());
    RectTransform* handle = MakeRect("handle", {}, &slider->Object());
    slider->fillRect.Reset(fill);
    slider->handleRect.Reset(handle);
    slider->maxValue = 4;
    slider->SetValue(1);
    EXPECT_EQ(fill->anchorMin, glm::vec2(0));
    // The value 1 of 4 is 0.25 of the track, and a quarter of 400 pixels gives the width of 100.
    EXPECT_EQ(fill->anchorMax, glm::vec2(0.25f, 1));
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(handle->anchorMax.x, 0.25f);
    EXPECT_NEAR(fill->ScreenRect().Width(), 100, 1e-3f);

    slider->direction = SliderDirection::TopToBottom;
    slider->SetValue(3);
    // 3 of 4 is 0.75, filled from the top, so the fill spans 0.25 to 1 and the handle sits at 1 -
    // 0.75 = 0.25.
    EXPECT_EQ(fill->anchorMin, glm::vec2(0, 0.25f));
    EXPECT_EQ(fill->anchorMax, glm::vec2(1, 1));
    EXPECT_FLOAT_EQ(handle->anchorMin.y, 0.25f);
}

TEST_F(SliderValue, SceneValueIsFittedOnceTheObjectGoesLive) {
    // Scene fields arrive in any order: the value may come before the bounds that hold it.
    auto staging = world.NewStagingScene("Loaded");
    Slider* loaded = world.CreateStagedObject(*staging, "loaded")->AddComponent<Slider>();
    const TypeInfo& type = *TypeRegistry::Of<Slider>();
    ReadContext ctx;
    std::string err;
    // 7.7 is past the bounds a new slider starts with. Clamping it now would lose it before the
    // real maximum arrives.
    ASSERT_TRUE(TypeRegistry::SetField(loaded, type, "value", Json(7.7), ctx, err)) << err;
    ASSERT_TRUE(TypeRegistry::SetField(loaded, type, "maxValue", Json(5), ctx, err)) << err;
    ASSERT_TRUE(TypeRegistry::SetField(loaded, type, "wholeNumbers", Json(true), ctx, err)) << err;
    // Going live is when the value is fitted: 7.7 is held to the maximum of 5, which is already
    // whole.
    world.CommitScene(std::move(staging), LoadMode::Additive);
    EXPECT_FLOAT_EQ(loaded->Value(), 5);
    Json stored;
    // The field read by name must agree with Value(), not still give the 7.7 that was loaded.
    ASSERT_TRUE(TypeRegistry::GetField(loaded, type, "value", stored, err)) << err;
    EXPECT_EQ(stored, Json(5));
}

} // namespace
} // namespace locura::test
