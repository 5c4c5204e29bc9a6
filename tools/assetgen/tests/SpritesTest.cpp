// The brain picture: its silhouette (what a filled Image shows of the madness level), its folds,
// and the file the game loads.
#include "tools/assetgen/Sprites.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>
#include <string>

namespace locura::assetgen {
namespace {

TEST(BrainSprite, SolidInTheMiddleClearAtTheCornersAndFolded) {
    const Sprite brain = BrainSprite(150, 130);
    ASSERT_EQ(brain.rgba.size(), 150u * 130u * 4u);
    // Transparent corners: an empty brain must not show as a rectangle.
    for (const auto& [x, y] : {std::pair{0, 0}, {149, 0}, {0, 129}, {149, 129}}) {
        EXPECT_EQ(brain.Alpha(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(brain.Alpha(75, 50), 255);
    // The stem reaches the lower edge region so the fill starts as soon as madness does.
    int lowestOpaqueRow = 0;
    int opaque = 0, light = 0, grooves = 0;
    for (int y = 0; y < brain.height; ++y) {
        for (int x = 0; x < brain.width; ++x) {
            // Nearly opaque pixels only: the soft edge blends into transparency and would blur
            // both the outline and the grey counts.
            if (brain.Alpha(x, y) < 250) continue;
            // Rows are visited from top to bottom, so the last assignment leaves the lowest one.
            lowestOpaqueRow = y;
            ++opaque;
            // Greys from 170 to 200 count as neither, which keeps shading between tissue and fold
            // out of the comparison.
            if (brain.Grey(x, y) > 200) ++light;
            if (brain.Grey(x, y) < 170) ++grooves;
        }
    }
    EXPECT_GT(lowestOpaqueRow, 120);
    EXPECT_GT(opaque, 150 * 130 / 2) << "the brain fills most of its rectangle";
    EXPECT_GT(light, grooves) << "more light tissue than groove, so the tint shows";
    EXPECT_GT(grooves, 500) << "folds drawn over it";
}

TEST(BrainSprite, WritesAPngTheGameCanRead) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("locura-sprites-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Takes the root folder and creates "textures" beneath it; an empty string means success.
    ASSERT_EQ(WriteSprites(dir), "");
    int width = 0, height = 0, channels = 0;
    // The final 4 asks stb_image for RGBA whatever the file holds, so the pixels have the same
    // layout as Sprite::rgba. `channels` still reports what the file had.
    unsigned char* pixels = stbi_load((dir / "textures" / "brain.png").string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    const Sprite expected = BrainSprite(150, 130);
    EXPECT_EQ(width, expected.width);
    EXPECT_EQ(height, expected.height);
    // PNG is lossless, so the bytes must match exactly, including the colour under transparent
    // pixels.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + expected.rgba.size()), expected.rgba);
    stbi_image_free(pixels);
    std::filesystem::remove_all(dir);
}

TEST(BrainSprite, UnwritableFolderIsAReasonNotACrash) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("locura-sprites-file-" + std::to_string(::getpid()));
    // remove_all also deletes a plain file, which is what the path holds by the end of this test.
    std::filesystem::remove_all(dir);
    { std::ofstream(dir.string()) << "a file where the folder should be"; }
    EXPECT_NE(WriteSprites(dir).find("textures"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(InterfaceSprites, RoundShapesAndIconsSitCentredOnClearCorners) {
    for (const InterfaceSprite& def : InterfaceSprites()) {
        SCOPED_TRACE(def.name);
        const Sprite sprite = InterfaceSpriteNamed(def.name, def.size);
        ASSERT_EQ(sprite.width, def.size);
        ASSERT_EQ(sprite.height, def.size);
        const int last = def.size - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) EXPECT_EQ(sprite.Alpha(x, y), 0);
        // Sums for the centre of gravity, with each pixel weighted by its opacity so that soft
        // edges count in part.
        double ink = 0, cx = 0, cy = 0;
        int outside = 0;
        for (int y = 0; y < def.size; ++y)
            for (int x = 0; x < def.size; ++x) {
                const double a = sprite.Alpha(x, y) / 255.0;
                ink += a;
                cx += a * x;
                cy += a * y;
                // A tenth of the size on each side, rounded down: at 64 pixels that is columns 0
                // to 5 and 58 to 63. Plain shapes may fill their square, so the count below is
                // limited to icons.
                const bool margin = x < def.size / 10 || y < def.size / 10 || x > last - def.size / 10 || y > last - def.size / 10;
                if (def.icon && margin && a > 0.1) ++outside;
            }
        // Fatal, because the centre is divided by `ink`, which is zero for a blank sprite.
        ASSERT_GT(ink, def.size * def.size * 0.03) << "something drawn";
        // Balanced about the middle, so the icon sits in its button.
        EXPECT_NEAR(cx / ink, last / 2.0, def.size * 0.08);
        EXPECT_NEAR(cy / ink, last / 2.0, def.size * 0.08);
        EXPECT_EQ(outside, 0) << "icons keep a margin inside their button";
    }
    // An unknown name still yields a buffer of the requested size, so a caller can use it without
    // a special case.
    EXPECT_TRUE(InterfaceSpriteNamed("icon_nothing", 16).rgba.size() == 16u * 16u * 4u);
}

TEST(InterfaceSprites, IconsShareOneStrokeWidth) {
    // The thinnest run of ink across a stroke, along a row or a column, is the stroke's width:
    // the same for every icon, so none looks bolder than its neighbour.
    std::vector<int> widths;
    for (const InterfaceSprite& def : InterfaceSprites()) {
        if (!def.icon) continue;
        const Sprite sprite = InterfaceSpriteNamed(def.name, def.size);
        int thinnest = def.size;
        // Both directions are needed: a horizontal stroke shows its width down a column, while
        // along a row it shows its length.
        auto scan = [&](bool rows) {
            for (int a = 0; a < def.size; ++a) {
                int run = 0;
                // Runs one step past the edge. That extra position counts as blank without reading
                // a pixel, and so closes a run that touches the border.
                for (int b = 0; b <= def.size; ++b) {
                    const bool inked = b < def.size && (rows ? sprite.Alpha(b, a) : sprite.Alpha(a, b)) > 127;
                    if (inked) { ++run; continue; }
                    // Runs of one or two pixels are where a line grazes a rounded end or corner,
                    // not a stroke's width.
                    if (run > 2) thinnest = std::min(thinnest, run);
                    run = 0;
                }
            }
        };
        scan(true);
        scan(false);
        widths.push_back(thinnest);
    }
    // Also guards front() below against an empty list. A new icon means raising this number.
    ASSERT_EQ(widths.size(), 5u);
    for (int w : widths) EXPECT_NEAR(w, widths.front(), 2) << "stroke widths differ";
}

}  // namespace
}  // namespace locura::assetgen
