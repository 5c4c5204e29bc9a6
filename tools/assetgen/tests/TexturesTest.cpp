// Surface textures: phone-sized, seamless where they repeat, normal maps that are unit length and
// lean the right way, and the files the materials name.
#include "tools/assetgen/Textures.h"

#include <stb/stb_image.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace locura::assetgen {
namespace {

float Luma(const uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

/// Mean brightness step between columns x and x + 1 (wrapping), over every row.
float ColumnStep(const SurfaceImage& image, int x) {
    float sum = 0;
    for (int y = 0; y < image.size; ++y) sum += std::abs(Luma(image.At(x, y)) - Luma(image.At((x + 1) % image.size, y)));
    return sum / static_cast<float>(image.size);
}
float RowStep(const SurfaceImage& image, int y) {
    float sum = 0;
    for (int x = 0; x < image.size; ++x) sum += std::abs(Luma(image.At(x, y)) - Luma(image.At(x, (y + 1) % image.size)));
    return sum / static_cast<float>(image.size);
}

TEST(Surfaces, EverySurfaceIsPhoneSizedSeamlessAndNotFlat) {
    std::set<std::string> names;
    for (const SurfaceDef& def : AllSurfaces()) {
        SCOPED_TRACE(def.name);
        names.insert(def.name);
        const Surface s = PaintSurface(def);
        ASSERT_EQ(s.color.size, def.size);
        ASSERT_EQ(s.normal.size, def.size);
        EXPECT_LE(def.size, 512);
        EXPECT_EQ(def.size & (def.size - 1), 0) << "a power of two, for mipmaps";
        EXPECT_GT(def.metres, 0);
        // Where the tile meets its next copy the step is no larger than the largest between
        // neighbouring columns or rows inside it (a stripe's edge, a grout line).
        float columns = 0, rows = 0;
        for (int i = 0; i < def.size - 1; ++i) {
            columns = std::max(columns, ColumnStep(s.color, i));
            rows = std::max(rows, RowStep(s.color, i));
        }
        EXPECT_LE(ColumnStep(s.color, def.size - 1), columns * 1.1f) << "seam where the tile repeats sideways";
        EXPECT_LE(RowStep(s.color, def.size - 1), rows * 1.1f) << "seam where the tile repeats upwards";
        // Something to see: the brightness varies over the tile.
        float mean = 0, squares = 0;
        const int count = def.size * def.size;
        for (int y = 0; y < def.size; ++y)
            for (int x = 0; x < def.size; ++x) {
                const float l = Luma(s.color.At(x, y));
                mean += l;
                squares += l * l;
            }
        mean /= static_cast<float>(count);
        EXPECT_GT(std::sqrt(squares / static_cast<float>(count) - mean * mean), 3.0f);
        // Normal maps: unit length within 8-bit rounding, never facing into the surface.
        for (int y = 0; y < def.size; y += 7)
            for (int x = 0; x < def.size; x += 7) {
                const uint8_t* n = s.normal.At(x, y);
                const float nx = n[0] / 127.5f - 1, ny = n[1] / 127.5f - 1, nz = n[2] / 127.5f - 1;
                ASSERT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 1.0f, 0.02f) << x << "," << y;
                ASSERT_GT(nz, 0.0f);
            }
    }
    EXPECT_EQ(names, (std::set<std::string>{"plaster", "wallpaper", "planks", "concrete", "tiles", "rusted_metal", "dirt",
                                            "paper", "bark", "wood"}));
}

TEST(Surfaces, DoorWoodHasNoBoardsWhereTheFloorPlanksDo) {
    // A leaf in plank wood reads as boards stood on end: the joinery wood has no dark gap
    // running up the tile and no board much lighter or darker than the next.
    struct Case {
        const char* name;
        bool boards;
    };
    for (const Case c : {Case{"planks", true}, Case{"wood", false}}) {
        SCOPED_TRACE(c.name);
        const SurfaceDef* def = nullptr;
        for (const SurfaceDef& d : AllSurfaces())
            if (d.name == c.name) def = &d;
        ASSERT_NE(def, nullptr);
        const Surface s = PaintSurface(*def);
        std::vector<float> column(static_cast<size_t>(s.color.size), 0.0f);
        float mean = 0;
        for (int x = 0; x < s.color.size; ++x) {
            for (int y = 0; y < s.color.size; ++y) column[static_cast<size_t>(x)] += Luma(s.color.At(x, y));
            column[static_cast<size_t>(x)] /= static_cast<float>(s.color.size);
            mean += column[static_cast<size_t>(x)] / static_cast<float>(s.color.size);
        }
        const auto [darkest, lightest] = std::minmax_element(column.begin(), column.end());
        const bool boards = *darkest < 0.6f * mean || *lightest > 1.4f * mean;
        EXPECT_EQ(boards, c.boards) << "columns' mean brightness " << *darkest << " .. " << *lightest << " about " << mean;
    }
}

TEST(Surfaces, NormalsLeanAwayFromTheRisingSide) {
    // Height rising to the right leans the normal left (-u); rising down the image (rows grow
    // downwards, v upwards) leans it up (+v). A flat field faces straight out.
    struct Case {
        const char* what;
        float (*height)(int x, int y);
        int signU, signV;
    };
    const Case cases[] = {
        {"flat", [](int, int) { return 0.5f; }, 0, 0},
        {"rising to the right", [](int x, int) { return static_cast<float>(x % 32) / 4.0f; }, -1, 0},
        {"rising down the image", [](int, int y) { return static_cast<float>(y % 32) / 4.0f; }, 0, 1},
    };
    constexpr int kSize = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> height(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) height[static_cast<size_t>(y * kSize + x)] = c.height(x, y);
        const SurfaceImage normals = NormalsFromHeight(height, kSize, 4.0f);
        const uint8_t* n = normals.At(10, 10);  // away from the ramp's wrap
        auto sign = [](int channel) { return channel > 132 ? 1 : channel < 123 ? -1 : 0; };
        EXPECT_EQ(sign(n[0]), c.signU);
        EXPECT_EQ(sign(n[1]), c.signV);
        EXPECT_GT(n[2], 128);
    }
}

TEST(Surfaces, WritesBothMapsOfEverySurface) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("locura-surfaces-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(WriteSurfaces(dir), "");
    for (const SurfaceDef& def : AllSurfaces()) {
        for (const char* suffix : {"_color.png", "_normal.png"}) {
            const std::string file = (dir / "textures" / (def.name + suffix)).string();
            int w = 0, h = 0, channels = 0;
            ASSERT_TRUE(stbi_info(file.c_str(), &w, &h, &channels)) << file;
            EXPECT_EQ(w, def.size);
            EXPECT_EQ(h, def.size);
        }
    }
    // A folder that cannot be made (a file stands in its way) is reported, not written past.
    std::ofstream(dir / "blocker") << "x";
    EXPECT_NE(WriteSurfaces(dir / "blocker" / "content"), "");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace locura::assetgen
