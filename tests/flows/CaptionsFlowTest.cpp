// Captions in a real run: the enemy room played headless on the shipped content, with the
// effects muted as a player on the bus would have them, and with the sound on.
#include "tests/flows/FlowFixture.h"

#include <fstream>

namespace locura::flow {
namespace {

class CaptionsFlow : public FlowTest {
protected:
    void WriteData(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(dataDir);
        std::ofstream(dataDir / name, std::ios::binary | std::ios::trunc) << text;
    }
    FlowResult RunEnemyRoom() {
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                    "EnemyRoom", "--seconds", "3"});
    }
};

TEST_F(CaptionsFlow, WithTheSoundMutedTheLogShowsEachCaptionWithItsDirection) {
    WriteData("prefs.json", R"({"format": "locura-prefs/1", "int": {"Mobile_MuteSfx": 1}})");
    WriteData("saveData.json", R"({"posX":0,"posY":0,"posZ":0,"nombreEscena":"","idioma":1})");
    FlowResult r = RunEnemyRoom();
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("WARN", "Captions"), 0) << r.out;
    const std::vector<std::string> captions = r.Texts("Subtítulo: ");
    ASSERT_GE(captions.size(), 2u) << r.out;
    EXPECT_EQ(r.Count("INFO", "[Algo está cerca]"), 1) << "the enemy's breath, in the saved language";
    EXPECT_GE(r.Count("INFO", "[Pasos]"), 1) << "its steps";
    for (const std::string& line : captions)
        EXPECT_TRUE(line.find(": ahead, ") != std::string::npos || line.find(": left, ") != std::string::npos ||
                    line.find(": right, ") != std::string::npos || line.find(": behind, ") != std::string::npos)
            << line;
}

TEST_F(CaptionsFlow, WithTheSoundOnAndNoChoiceThereAreNoCaptions) {
    FlowResult r = RunEnemyRoom();
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("INFO", "Subtítulo: "), 0) << r.out;
}

} // namespace
} // namespace locura::flow
