/*
 * Checks which part of an image its fill settings leave visible, that fields set by name from JSON
 * obey the same limits, and that text is counted and cut by code points instead of bytes. The
 * image tests build an element through the fixture, change it and read its rectangle back at once,
 * with no frame in between. The text test calls static functions and needs no scene.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace locura::test {
namespace {

using ImageFill = UiFixture;

TEST_F(ImageFill, FilledImageShowsThePartItsFillAmountSays) {
    Image* image = MakeImage("brain", {100, 100}, {200, 400});
    image->type = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        UiRect visible;
    };
    // The image covers x 100..300 and y 100..500, with y growing upwards. A quarter of 400 is 100
    // high, so filling from the top starts at 500 - 100 = 400; half of 200 is 100 wide, so filling
    // from the right starts at 300 - 100 = 200.
    const std::vector<Case> cases = {
        {FillMethod::Vertical, 0, 0.25f, {{100, 100}, {200, 100}}},   // from the bottom
        {FillMethod::Vertical, 0, 0, {{100, 100}, {200, 0}}},
        {FillMethod::Vertical, 1, 0.25f, {{100, 400}, {200, 100}}},   // from the top
        {FillMethod::Horizontal, 0, 0.5f, {{100, 100}, {100, 400}}},
        {FillMethod::Horizontal, 1, 0.5f, {{200, 100}, {100, 400}}},
        {FillMethod::Vertical, 0, 3, {{100, 100}, {200, 400}}},       // clamped to 1
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        EXPECT_EQ(image->VisibleScreenRect(), c.visible) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    }
    image->SetFillAmount(-1);
    EXPECT_EQ(image->FillAmount(), 0);
    // The fill amount is still 0 here, so a whole rectangle shows that the simple type ignores it.
    image->type = ImageType::Simple;
    EXPECT_EQ(image->VisibleScreenRect(), (UiRect{{100, 100}, {200, 400}})) << "a simple image shows whole";
    EXPECT_TRUE(image->IsHitBy({250, 450})) << "the whole rectangle catches pointers, filled or not";
}

TEST_F(ImageFill, FillAmountIsClampedWhenSetByName) {
    Image* image = MakeImage("bar", {0, 0}, {10, 10});
    ReadContext ctx;
    std::string err;
    // 1.5 must read back as 1: setting the field by name has to clamp just as SetFillAmount does.
    ASSERT_TRUE(TypeRegistry::SetField(image, *TypeRegistry::Of<Image>(), "fillAmount", Json(1.5), ctx, err)) << err;
    EXPECT_EQ(image->FillAmount(), 1);
    ASSERT_TRUE(TypeRegistry::SetField(image, *TypeRegistry::Of<Image>(), "type", Json("Filled"), ctx, err)) << err;
    EXPECT_EQ(image->type, ImageType::Filled);
    ASSERT_TRUE(TypeRegistry::SetField(image, *TypeRegistry::Of<Image>(), "color", Json::parse("[1, 0, 0, 0.5]"), ctx, err))
        << err;
    EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 0.5f)) << "the base class's fields are reached through the image";
}

TEST(TextCharacters, CountsAndCutsByCodePoint) {
    struct Case {
        std::string text;
        size_t count;
        size_t prefixLength;
        std::string prefix;
    };
    // In UTF-8 "Сон" is 6 bytes but 3 code points, so a prefix of 2 is 4 bytes long; cutting by
    // bytes would leave a single letter. A prefix longer than the text gives the whole text.
    const std::vector<Case> cases = {
        {"Hola", 4, 2, "Ho"},
        {"Сон", 3, 2, "Со"},
        {"año", 3, 2, "añ"},
        {"ações", 5, 3, "açõ"},
        {"", 0, 3, ""},
        {"Сон", 3, 10, "Сон"},
        {"Сон", 3, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text::CodePointCount(c.text), c.count) << c.text;
        EXPECT_EQ(Text::CodePointPrefix(c.text, c.prefixLength), c.prefix) << c.text;
    }
}

} // namespace
} // namespace locura::test
