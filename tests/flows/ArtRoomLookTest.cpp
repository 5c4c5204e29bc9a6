// The showcase room drawn as a player sees it at 1280 x 720, checked against the look the game
// aims for: dark overall, the lamp's pool bright but not blown out, the lit wall showing its
// texture, and a frame a low-end phone can draw (draw calls). Skipped without a GL context.
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "tests/support/DrawingWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace locura {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Region {
    double mean = 0;
    double spread = 0;  // standard deviation
};

/// Brightness (0..1) of a rectangle of the frame, x and y from the top left.
Region Measure(const Bitmap& frame, int x0, int y0, int width, int height) {
    double sum = 0, squares = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            const uint8_t* p = frame.At(x, y);
            const double l = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
            sum += l;
            squares += l * l;
        }
    const double n = static_cast<double>(width) * height;
    return {sum / n, std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)))};
}

TEST(ArtRoomLook, DarkRoomLampPoolAndATexturedWallWithinThePhoneBudget) {
    std::string error;
    auto backend = test::OpenDrawingWindow(kWidth, kHeight, error);
    if (!backend) GTEST_SKIP() << "no GL context to draw on (" << error << ")";

    Log::SetPrintToStdout(false);
    Audio::ResetSettings();
    World world;
    GlRenderer* gl = &test::AttachDrawing(world, *backend, kWidth, kHeight);
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    ASSERT_TRUE(SceneManager::LoadSceneNow("ArtRoom"));
    // Past the fade-in, standing at the door of the room looking in.
    for (int i = 0; i < 50; ++i) world.Step(1.0f / 20.0f);
    Bitmap frame;
    ASSERT_TRUE(gl->ReadFrame(frame));
    ASSERT_EQ(frame.width, kWidth);

    const Region whole = Measure(frame, 0, 0, kWidth, kHeight);
    const Region pool = Measure(frame, kWidth / 2 - 30, kHeight / 2 - 30, 60, 60);
    const Region litWall = Measure(frame, kWidth / 2 - 120, kHeight / 2 - 80, 240, 160);
    EXPECT_GE(whole.mean, 0.03);
    EXPECT_LE(whole.mean, 0.12);
    EXPECT_GE(pool.mean, 0.4);
    EXPECT_LE(pool.mean, 0.7);
    EXPECT_GT(litWall.spread, 0.05) << "the lit wall shows its pattern and relief, not a flat patch";
    EXPECT_LT(gl->Stats().drawCalls, 150);
    EXPECT_GT(gl->Stats().drawCalls, 30) << "the room is drawn, not an empty frame";
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    SceneManager::SetContentDir("");
}

} // namespace
} // namespace locura
