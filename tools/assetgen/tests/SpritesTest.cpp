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
            if (brain.Alpha(x, y) < 250) continue;
            lowestOpaqueRow = y;
            ++opaque;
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
    ASSERT_EQ(WriteSprites(dir), "");
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load((dir / "textures" / "brain.png").string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    const Sprite expected = BrainSprite(150, 130);
    EXPECT_EQ(width, expected.width);
    EXPECT_EQ(height, expected.height);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + expected.rgba.size()), expected.rgba);
    stbi_image_free(pixels);
    std::filesystem::remove_all(dir);
}

TEST(BrainSprite, UnwritableFolderIsAReasonNotACrash) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("locura-sprites-file-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    { std::ofstream(dir.string()) << "a file where the folder should be"; }
    EXPECT_NE(WriteSprites(dir).find("textures"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace locura::assetgen
