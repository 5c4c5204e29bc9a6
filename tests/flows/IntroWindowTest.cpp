// The intro film in a window, as a player sees it: its first pictures, tape snow, fill the
// window, drawn from the film through the image element's render target. (The shot is taken
// while the snow lasts: without a window manager the window may lose focus, and the film holds
// its picture then, as it does whenever the app is away.) Skips when the binary finds no display.
#include "engine/render/ImageFile.h"
#include "tests/flows/FlowFixture.h"

#include <cmath>

namespace locura::flow {
namespace {

/// Mean brightness (0..255) of rows [y0, y1) and columns [x0, x1), y from the top.
float Brightness(const Bitmap& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.At(x, y);
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        }
    return static_cast<float>(sum / ((x1 - x0) * (y1 - y0)));
}

class IntroWindow : public FlowTest {};

TEST_F(IntroWindow, TheFilmsPicturesFillTheWindow) {
    const std::string shot = (tempDir / "snow.png").string();
    FlowResult r = Run({"--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", "Intro", "--screen",
                        "640x360", "--script", WriteFile("intro.script", "2.00 screenshot " + shot + "\n2.10 quit\n")});
    if (r.First("No window (")) GTEST_SKIP() << "no display: the binary ran headless";
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    Bitmap image;
    std::string error;
    ASSERT_TRUE(ImageFile::Read(shot, image, error)) << error;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 360);
    // Snow: bright on average, and every strip of the picture differs from its neighbours.
    EXPECT_GT(Brightness(image, 0, 60, 640, 360), 30) << "the film fills the window";
    int changes = 0;
    for (int x = 8; x + 8 < 640; x += 8)
        changes += std::abs(Brightness(image, x, 200, x + 8, 204) - Brightness(image, x + 8, 200, x + 16, 204)) > 8;
    EXPECT_GT(changes, 20) << "tape snow, not a flat colour";
}

} // namespace
} // namespace locura::flow
