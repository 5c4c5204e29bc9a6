// The interface's rectangles as the renderer receives them, without a GL context: order,
// fills, canvas scale, text quads and faults in the data.
#include "engine/core/SceneManager.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiOverlay.h"
#include "tests/engine/ui/UiFixture.h"

#include <algorithm>

namespace locura::test {
namespace {

// Tests tell elements apart by colour: each one gets its own red value, so a list of reds shows
// both which elements were drawn and in what order.
class UiOverlayTest : public UiFixture {
protected:
    // Fills a new list on each call and steps no frame, so a test can change a component and see
    // the effect in the very next call.
    std::vector<OverlayQuad> Collect() {
        std::vector<OverlayQuad> quads;
        UiOverlay::Of(world).CollectOverlay(quads);
        return quads;
    }
    /// The colours' red channels in drawing order: each test element gets its own red.
    std::vector<float> Reds() {
        std::vector<float> reds;
        for (const OverlayQuad& q : Collect()) reds.push_back(q.color.r);
        return reds;
    }
    // Each element gets the same offset and size, so position says nothing about which is which.
    // Green and blue are 0 and alpha is 1; a test that wants an element invisible has to lower the
    // alpha itself.
    Image* Colored(const std::string& name, float red, SceneObject* parent = nullptr) {
        Image* image = MakeImage(name, glm::vec2(10), glm::vec2(50), parent);
        image->color = glm::vec4(red, 0, 0, 1);
        return image;
    }
    // Zero anchors and pivot make `min` the bottom-left corner of the text's box, in interface
    // units on the fixture's canvas.
    Text* MakeText(const std::string& text, int size, glm::vec2 min, glm::vec2 boxSize) {
        RectTransform* rt = MakeRect("text", RectSpec{glm::vec2(0), glm::vec2(0), glm::vec2(0), min, boxSize});
        Text* t = rt->Object().AddComponent<Text>();
        t->text = text;
        t->fontSize = size;
        return t;
    }
};

// The canvas with order 5 is made before the one with order 2, so drawing by creation order would
// put 0.9 ahead of 0.5 and fail. The child must come straight after its parent, ahead of the
// parent's sibling.
TEST_F(UiOverlayTest, DrawsCanvasesBySortingOrderAndTreesParentFirstThenSiblingsInOrder) {
    Image* parent = Colored("parent", 0.1f);
    Colored("child", 0.2f, &parent->Object());
    Colored("sibling", 0.3f);
    Canvas* top = MakeCanvas("top", 5);
    Colored("onTop", 0.9f, &top->Object());
    Canvas* middle = MakeCanvas("middle", 2);
    Colored("between", 0.5f, &middle->Object());
    EXPECT_EQ(Reds(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.9f}));
}

TEST_F(UiOverlayTest, OnlyActiveEnabledVisibleElementsOfLiveCanvasesDraw) {
    Image* shown = Colored("shown", 0.1f);
    Image* hiddenParent = Colored("hiddenParent", 0.2f);
    Colored("underHidden", 0.3f, &hiddenParent->Object());
    Image* disabled = Colored("disabled", 0.4f);
    Image* clear = Colored("clear", 0.5f);
    Canvas* off = MakeCanvas("off", 1);
    Colored("onDisabledCanvas", 0.6f, &off->Object());

    // One switch has to remove two quads, the parent's 0.2 and its child's 0.3, although the child
    // itself stays active.
    hiddenParent->Object().SetActive(false);
    disabled->SetEnabled(false);
    clear->color.a = 0;
    off->SetEnabled(false);
    EXPECT_EQ(Reds(), (std::vector<float>{0.1f}));

    // Only two of the four switches are turned back, so 0.4 (disabled) and 0.5 (alpha 0) must
    // still be absent from the second list.
    hiddenParent->Object().SetActive(true);
    off->SetEnabled(true);
    // The tint multiplies the colour: 0.1 * 0.5 = 0.05. Halving a float is exact, so comparing the
    // lists with == holds here.
    shown->tint = glm::vec4(0.5f);  // a button's pressed tint
    EXPECT_EQ(Reds(), (std::vector<float>{0.05f, 0.2f, 0.3f, 0.6f}));
}

// A 200 x 400 image at (100, 200) is filled to 0.3. Vertically that leaves 120 pixels, starting at
// 200 from the bottom or at 200 + 280 = 480 from the top. Horizontally it leaves 60, starting at
// 100 from the left or at 100 + 140 = 240 from the right.
TEST_F(UiOverlayTest, FilledImagesShowOnlyTheirFilledPartWithTheMatchingTexturePart) {
    struct Case {
        FillMethod method;
        int origin;
        glm::vec4 rect;  // pixels: x, y, width, height
        // Two corners (u0, v0, u1, v1), unlike `rect`, which holds a corner and a size. v grows
        // upwards, so a fill from the top keeps 0.7 to 1.
        glm::vec4 uv;
    };
    const Case cases[] = {
        {FillMethod::Vertical, 0, {100, 200, 200, 120}, {0, 0, 1, 0.3f}},      // the brain: from the bottom
        {FillMethod::Vertical, 1, {100, 480, 200, 120}, {0, 0.7f, 1, 1}},      // from the top
        {FillMethod::Horizontal, 0, {100, 200, 60, 400}, {0, 0, 0.3f, 1}},     // a bar from the left
        {FillMethod::Horizontal, 1, {240, 200, 60, 400}, {0.7f, 0, 1, 1}},
    };
    Image* image = MakeImage("fill", glm::vec2(100, 200), glm::vec2(200, 400));
    image->type = ImageType::Filled;
    image->SetFillAmount(0.3f);
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        const std::vector<OverlayQuad> quads = Collect();
        // Has to be an ASSERT: the loop below reads quads[0], which does not exist in an empty
        // list.
        ASSERT_EQ(quads.size(), 1u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(quads[0].rect[i], c.rect[i], 1e-3f) << "rect " << i << " method " << static_cast<int>(c.method) << " origin " << c.origin;
            EXPECT_NEAR(quads[0].uv[i], c.uv[i], 1e-5f) << "uv " << i << " method " << static_cast<int>(c.method) << " origin " << c.origin;
        }
    }
    image->SetFillAmount(0);
    EXPECT_TRUE(Collect().empty()) << "an empty fill draws nothing";
}

TEST_F(UiOverlayTest, RectanglesAndTextFollowTheCanvasScale) {
    MakeImage("box", glm::vec2(100, 50), glm::vec2(200, 100));
    MakeText("Я", 40, glm::vec2(400, 400), glm::vec2(300, 100));
    if (!FontAtlas::Default()) GTEST_SKIP() << "the default font is not installed";
    // The text is made after the box, so its glyph is the second quad. A lambda that returns a
    // value cannot use ASSERT, hence the EXPECT and the 0 returned when the count is wrong, which
    // keeps quads[1] from being read out of range.
    auto glyphHeight = [&] {
        const std::vector<OverlayQuad> quads = Collect();
        EXPECT_EQ(quads.size(), 2u);
        return quads.size() == 2 ? quads[1].rect.w : 0.0f;
    };
    const float fullSize = glyphHeight();
    Screen::SetSize(960, 540);  // half the reference resolution: everything at half size
    const std::vector<OverlayQuad> quads = Collect();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].rect, glm::vec4(50, 25, 100, 50));
    // The glyph's height is only compared within 1.5 pixels, which leaves room for rounding at the
    // smaller size; the plain box above must halve exactly.
    EXPECT_NEAR(glyphHeight(), fullSize / 2, 1.5f);
    // The text box spans 400 to 700 in interface units, so 200 to 350 in pixels at half scale, and
    // the glyph must lie inside it.
    EXPECT_GT(quads[1].rect.x, 200);
    EXPECT_LT(quads[1].rect.x + quads[1].rect.z, 350);
}

TEST_F(UiOverlayTest, TextQuadsSampleTheirGlyphsFromTheFontTexture) {
    Text* text = MakeText("Ñã Я", 36, glm::vec2(300, 300), glm::vec2(600, 200));
    text->color = glm::vec4(0.2f, 0.9f, 0.4f, 1);
    FontAtlas* font = FontAtlas::Default();
    if (!font) GTEST_SKIP() << "the default font is not installed";
    const std::vector<OverlayQuad> quads = Collect();
    ASSERT_EQ(quads.size(), 3u) << "three glyphs; the space draws nothing";
    for (const OverlayQuad& q : quads) {
        EXPECT_EQ(q.texture, font->GetTexture());
        EXPECT_EQ(q.color, text->color);
        EXPECT_GT(q.uv.z, q.uv.x);
        EXPECT_GT(q.uv.w, q.uv.y);
        // The texture part in atlas pixels has as many pixels as the quad: drawn 1:1, and inked.
        const Bitmap& atlas = font->GetTexture()->Pixels();
        // Rounded rather than truncated, because a fraction multiplied back by the atlas size can
        // land just below the whole pixel.
        const int x0 = static_cast<int>(std::lround(q.uv.x * atlas.width));
        const int x1 = static_cast<int>(std::lround(q.uv.z * atlas.width));
        // v counts up from the bottom while bitmap rows count down from the top, so the quad's
        // upper edge, uv.w, gives the first row. In an atlas 512 rows high, a uv.w of 0.75 would
        // give row 128.
        const int top = static_cast<int>(std::lround((1 - q.uv.w) * atlas.height));
        const int bottom = static_cast<int>(std::lround((1 - q.uv.y) * atlas.height));
        EXPECT_EQ(x1 - x0, static_cast<int>(q.rect.z));
        EXPECT_EQ(bottom - top, static_cast<int>(q.rect.w));
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x) ink += atlas.At(x, y)[3];
        // The sum of the fourth channel must exceed that of twenty fully opaque pixels, 5100, so a
        // glyph pointing at a blank part of the atlas fails.
        EXPECT_GT(ink, 255 * 20);
    }
}

// A text longer than a page (a pasted file) is cut to the drawing limit, with one WARN.
TEST_F(UiOverlayTest, OverlongTextDrawsItsFirstCharactersAndWarnsOnce) {
    if (!FontAtlas::Default()) GTEST_SKIP() << "the default font is not installed";
    const size_t limit = Text::kMaxDrawnCharacters;
    auto repeat = [](const std::string& unit, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += unit;
        return out;
    };
    const struct {
        std::string text;
        size_t quads;
        int warnings;
    } cases[] = {
        {repeat("a", limit), limit, 0},
        {repeat("a", limit + 1), limit, 1},
        {repeat("Я", limit + 5), limit, 1},  // two bytes each: never cut inside one
        {repeat("a", 160000), limit, 1},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so its warning count starts from zero.
        LogCapture capture;
        Text* text = MakeText(c.text, 12, glm::vec2(0), glm::vec2(1280, 720));
        EXPECT_EQ(Collect().size(), c.quads);
        // Collected a second time on purpose: the text is still too long, but the warning count
        // below must stay at one.
        EXPECT_EQ(Collect().size(), c.quads);
        EXPECT_EQ(capture.Count(LogLevel::Warn, "characters are drawn"), c.warnings) << capture.Dump();
        // Without this the next case would collect this text's quads along with its own.
        world.DestroyNow(&text->Object());
    }
}

TEST_F(UiOverlayTest, MissingSpriteOrTextureIsSaidOnceAndOnlyThatElementIsSkipped) {
    // The content folder is a static setting shared with other tests, so it is kept here and put
    // back at the end. The checks between are EXPECTs, which do not leave the test early and skip
    // that step.
    const std::string contentDir = SceneManager::ContentDir();
    SceneManager::SetContentDir(std::filesystem::temp_directory_path().string());
    Image* broken = Colored("broken", 0.1f);
    broken->sprite.path = "textures/no-such-brain.png";
    RawImage* raw = MakeRect("raw", RectSpec{})->Object().AddComponent<RawImage>();
    raw->texture.path = "textures/no-such-video.png";
    Colored("fine", 0.7f);
    // Three collections in a row, so a warning given on every draw would be counted three times
    // below.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Reds(), (std::vector<float>{0.7f}));
    EXPECT_EQ(log.Count(LogLevel::Warn, "no-such-brain.png"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "no-such-video.png"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "broken"), 1) << "the line names the object";
    SceneManager::SetContentDir(contentDir);
}

TEST_F(UiOverlayTest, MissingFontSkipsTextWithOneLineAndKeepsImages) {
    // No skip is needed here, unlike in the other text tests, since the font must be missing. The
    // default path is static too, so the last line resets it for later tests.
    FontAtlas::SetDefaultPath((std::filesystem::temp_directory_path() / "locura-no-such-font.ttf").string());
    MakeText("Сон", 30, glm::vec2(0), glm::vec2(300, 100));
    Colored("image", 0.4f);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Reds(), (std::vector<float>{0.4f}));
    EXPECT_EQ(log.Count(LogLevel::Warn, "locura-no-such-font.ttf"), 1) << log.Dump();
    FontAtlas::SetDefaultPath("");
}

TEST_F(UiOverlayTest, NothingIsCollectedWithoutACanvas) {
    // The canvas still exists and the image below still hangs under it; switching its object off
    // is what leaves nothing to draw.
    canvas->Object().SetActive(false);
    Colored("orphan", 0.3f);
    EXPECT_TRUE(Collect().empty());
}

} // namespace
} // namespace locura::test
