// Drawing checks of the interface on real frames (Xvfb, or SDL's off-screen driver where there
// is no display): filled images show only their filled rows, text in Cyrillic puts ink on the
// screen, sprites keep their bottom at the bottom. Skipped when no GL context can be had.
#include "engine/app/SdlBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiOverlay.h"
#include "tests/engine/render/GlWindowFixture.h"

#include <filesystem>

namespace locura {
namespace {

constexpr int kWidth = test::kGlWidth;
constexpr int kHeight = test::kGlHeight;

class UiDrawing : public test::GlWindowTest {
protected:
    Canvas* canvas = nullptr;

    void SetUp() override {
        GlWindowTest::SetUp();
        if (IsSkipped()) return;
        UiOverlay::Of(world);
        canvas = Make("canvas")->AddComponent<Canvas>();
        canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;  // one interface unit, one pixel
    }

    /// An element placed by its bottom-left corner and size in pixels.
    SceneObject* Element(const std::string& name, glm::vec2 min, glm::vec2 size) {
        SceneObject* o = Make(name);
        o->SetParent(&canvas->Object(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0);
        rt->anchoredPosition = min;
        rt->sizeDelta = size;
        return o;
    }

    /// A path of this test's own: ctest runs the tests of this file side by side.
    static std::filesystem::path TempPath(const std::string& name) {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return std::filesystem::temp_directory_path() / ("locura-ui-" + test + "-" + name);
    }

    /// Draws one frame (no camera: a black view) and reads it back through a screenshot file.
    Bitmap Frame() {
        StepFrames(1);
        const auto path = TempPath("frame.png");
        std::string error;
        Bitmap image;
        EXPECT_TRUE(gl->Screenshot(path.string(), error)) << error;
        EXPECT_TRUE(ImageFile::Read(path.string(), image, error)) << error;
        std::filesystem::remove(path);
        return image;
    }
    /// The pixel at (x, y), y counted from the bottom as the interface counts it.
    static glm::ivec3 Pixel(const Bitmap& image, int x, int y) {
        const uint8_t* p = image.At(x, image.height - 1 - y);
        return {p[0], p[1], p[2]};
    }
    static int InkIn(const Bitmap& image, glm::ivec2 min, glm::ivec2 max) {
        int lit = 0;
        for (int y = min.y; y < max.y; ++y)
            for (int x = min.x; x < max.x; ++x) lit += Pixel(image, x, y).r > 60 ? 1 : 0;
        return lit;
    }
};

TEST_F(UiDrawing, FilledImageShowsItsColourOnlyInTheFilledBottomRows) {
    // 100 x 160 pixels from (40, 40): a fill of 0.3 covers rows 40 to 88.
    auto* brain = Element("brain", glm::vec2(40, 40), glm::vec2(100, 160))->AddComponent<Image>();
    brain->color = glm::vec4(1, 0, 0, 1);
    brain->type = ImageType::Filled;
    brain->fillMethod = FillMethod::Vertical;
    brain->SetFillAmount(0.3f);
    const Bitmap frame = Frame();
    for (int y : {41, 60, 86}) EXPECT_GT(Pixel(frame, 90, y).r, 240) << "filled row " << y;
    for (int y : {90, 120, 198}) EXPECT_LT(Pixel(frame, 90, y).r, 10) << "empty row " << y;
    EXPECT_LT(Pixel(frame, 30, 60).r, 10) << "left of the image";

    brain->SetFillAmount(1);
    const Bitmap full = Frame();
    EXPECT_GT(Pixel(full, 90, 198).r, 240) << "a full brain reaches its top row";
}

TEST_F(UiDrawing, FilledSpriteShowsTheBottomOfItsPicture) {
    // A picture green in its lower half, blue in its upper half (rows are top first).
    Bitmap picture;
    constexpr int kSide = 64;
    picture.width = picture.height = kSide;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool lower = y >= kSide / 2;
            picture.rgba.insert(picture.rgba.end(), {0, uint8_t(lower ? 255 : 0), uint8_t(lower ? 0 : 255), 255});
        }
    const auto dir = TempPath("sprite");
    std::filesystem::create_directories(dir / "textures");
    std::string error;
    ASSERT_TRUE(ImageFile::WritePng((dir / "textures" / "halves.png").string(), picture, error)) << error;
    const std::string contentDir = SceneManager::ContentDir();
    SceneManager::SetContentDir(dir.string());

    auto* image = Element("halves", glm::vec2(40, 40), glm::vec2(100, 160))->AddComponent<Image>();
    image->sprite.path = "textures/halves.png";
    image->type = ImageType::Filled;
    image->SetFillAmount(0.4f);
    const Bitmap frame = Frame();
    EXPECT_GT(Pixel(frame, 90, 50).g, 200) << "the picture's bottom at the image's bottom";
    EXPECT_LT(Pixel(frame, 90, 50).b, 60);
    EXPECT_LT(Pixel(frame, 90, 150).g + Pixel(frame, 90, 150).b, 20) << "above the fill: nothing";

    image->SetFillAmount(1);
    const Bitmap full = Frame();
    EXPECT_GT(Pixel(full, 90, 190).b, 200) << "full: the top half shows too";
    SceneManager::SetContentDir(contentDir);
    Texture::ClearCache();
    std::filesystem::remove_all(dir);
}

TEST_F(UiDrawing, CyrillicTextPutsGlyphsInsideItsRectangleOnly) {
    if (!FontAtlas::Default()) GTEST_SKIP() << "the default font is not installed";
    auto* text = Element("title", glm::vec2(20, 100), glm::vec2(280, 60))->AddComponent<Text>();
    text->text = "Язык: Русский";
    text->fontSize = 28;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = glm::vec4(1);
    const Bitmap frame = Frame();
    const int inside = InkIn(frame, {20, 100}, {300, 160});
    EXPECT_GT(inside, 400) << "glyph pixels inside the text's rectangle";
    EXPECT_EQ(InkIn(frame, {0, 0}, {kWidth, 95}) + InkIn(frame, {0, 165}, {kWidth, kHeight}), 0)
        << "nothing above or below it";

    text->text.clear();
    EXPECT_EQ(InkIn(Frame(), {20, 100}, {300, 160}), 0) << "an empty text draws nothing";
}

TEST_F(UiDrawing, LaterElementsCoverEarlierOnes) {
    auto* back = Element("back", glm::vec2(50, 50), glm::vec2(100, 100))->AddComponent<Image>();
    back->color = glm::vec4(1, 0, 0, 1);
    SceneObject* front = Element("front", glm::vec2(100, 100), glm::vec2(100, 100));
    front->AddComponent<Image>()->color = glm::vec4(0, 0, 1, 1);
    const Bitmap frame = Frame();
    EXPECT_EQ(Pixel(frame, 75, 75), glm::ivec3(255, 0, 0));
    EXPECT_EQ(Pixel(frame, 125, 125), glm::ivec3(0, 0, 255)) << "the later sibling is on top";
}

TEST_F(UiDrawing, TextAndImagesDrawAgainAfterALostContext) {
    if (!FontAtlas::Default()) GTEST_SKIP() << "the default font is not installed";
    auto* text = Element("label", glm::vec2(20, 100), glm::vec2(280, 60))->AddComponent<Text>();
    text->text = "Ñandú, ёж";
    text->fontSize = 28;
    auto* box = Element("box", glm::vec2(10, 10), glm::vec2(40, 40))->AddComponent<Image>();
    box->color = glm::vec4(0, 1, 0, 1);
    const int before = InkIn(Frame(), {20, 100}, {300, 160});
    ASSERT_GT(before, 200);

    // What a phone does in the background: the context and every GL object in it go away.
    gl->ContextLost();
    std::string error;
    ASSERT_TRUE(gl->Initialize(error)) << error;
    const Bitmap frame = Frame();
    EXPECT_EQ(InkIn(frame, {20, 100}, {300, 160}), before) << "the glyph atlas is uploaded again";
    EXPECT_EQ(Pixel(frame, 30, 30), glm::ivec3(0, 255, 0));
}

} // namespace
} // namespace locura
