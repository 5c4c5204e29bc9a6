// The shipped art as the game loads it: every material names textures the generators made,
// and the showcase room loads and plays headless without a fault or a warning.
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "tests/flows/FlowFixture.h"

#include <filesystem>
#include <fstream>

namespace locura::flow {
namespace {

TEST(ShippedMaterials, EveryTextureAMaterialNamesWasGenerated) {
    int materials = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LOCURA_CONTENT_DIR) / "materials")) {
        const std::string relative = "materials/" + entry.path().filename().string();
        SCOPED_TRACE(relative);
        std::string error;
        Material::ClearCache();
        Texture::ClearCache();
        MaterialPtr material = Material::LoadFrom(LOCURA_CONTENT_DIR, relative, error);
        ASSERT_NE(material, nullptr) << error;
        ++materials;
        const Json file = Json::parse(std::ifstream(entry.path()));
        EXPECT_EQ(file.contains("texture"), material->texture != nullptr) << "a colour map named is missing";
        EXPECT_EQ(file.contains("normalMap"), material->normalMap != nullptr) << "a normal map named is missing";
    }
    EXPECT_GE(materials, 20);
    Material::ClearCache();
    Texture::ClearCache();
}

TEST_F(FlowTest, TheArtRoomLoadsAndPlaysWithoutAFault) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", "ArtRoom",
                        "--frames", "120"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("INFO", "Scene loaded: ArtRoom"), 1) << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
}

} // namespace
} // namespace locura::flow
