/*
 * Checks the table that gives each clip its caption in four languages, along with the words for
 * direction and loudness. The shipped JSON serves twice: one test expects it to parse without
 * faults, and another damages a copy and compares the full fault list, so a change to the shipped
 * content can affect both. Direction and loudness are static calculations and are tested without a
 * table. The last test needs the game fixture, because Current reads from the content folder that
 * SceneManager is given.
 */
#include "game/MisScripts/Escena/Managers/CaptionTable.h"

#include "tests/support/GameFixture.h"

#include <nlohmann/json.hpp>

namespace locura::test {
namespace {

using Direction = CaptionTable::Direction;
using Loudness = CaptionTable::Loudness;
using Idioma = MiGameManager::Idioma;

// Reads from the source tree in binary mode, so the bytes arrive unchanged. If the file cannot be
// opened the result is an empty string, on which json::parse in the faults test throws.
std::string ShippedTable() {
    std::ifstream in(std::string(LOCURA_SOURCE_DIR "/content/") + CaptionTable::kPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CaptionTable, TheShippedTableIsWholeAndCaptionsEveryCueInEveryLanguage) {
    std::vector<std::string> faults;
    const CaptionTable table = CaptionTable::Parse(ShippedTable(), faults);
    // GoogleTest evaluates the message only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    // One clip of each cue the game must caption: enemy near, steps, a door, the cabin's knocks,
    // the phone, the radio, a scare, the breathing of strong madness.
    for (const char* clip : {"enemy_breath", "distant_steps", "door_creak_1", "distant_knocks", "phone_ring",
                             "radio_static", "scare_stinger", "madness_strong_2"})
        for (Idioma idioma : {Idioma::Ingles, Idioma::Espanol, Idioma::Ruso, Idioma::Portugues}) {
            const std::string* caption = table.Caption(clip, idioma);
            // Must be an ASSERT, since the next line dereferences the pointer and a clip without a
            // caption gives null.
            ASSERT_NE(caption, nullptr) << clip << " " << static_cast<int>(idioma);
            EXPECT_FALSE(caption->empty());
        }
    EXPECT_EQ(*table.Caption("phone_ring", Idioma::Espanol), "[Suena el teléfono]");
    EXPECT_EQ(table.Word(Direction::Behind, Idioma::Ruso), "сзади");
    EXPECT_EQ(table.Word(Loudness::Faint, Idioma::Portugues), "fraco");
    EXPECT_EQ(table.Caption("breath_calm_1", Idioma::Ingles), nullptr) << "calm breathing is no cue";
    EXPECT_TRUE(table.Knows("breath_calm_1")) << "but the table lists it as uncaptioned";
    EXPECT_FALSE(table.Knows("no_such_clip"));
}

TEST(CaptionTable, EachDirectionOwnsAQuarterAroundTheListener) {
    // With these axes, an answer that assumed fixed world directions instead of the ones passed in
    // would fail.
    const glm::vec3 forward{1, 0, 0}, right{0, 0, -1};  // a listener turned away from the world's axes
    struct Case {
        glm::vec3 offset;
        Direction expected;
    };
    // The larger of the two flat components decides. The offset {3, 9, -2} gives 3 along forward
    // and 2 along right, so it is Ahead and the height of 9 does not count; {1, 0, -3} gives 1 and
    // 3, so it is Right. A zero offset counts as Ahead.
    const Case cases[] = {
        {{5, 0, 0}, Direction::Ahead},    {{-5, 0, 0}, Direction::Behind}, {{0, 0, -5}, Direction::Right},
        {{0, 0, 5}, Direction::Left},     {{3, 9, -2}, Direction::Ahead},  {{1, 0, -3}, Direction::Right},
        {{-2, 0, 1.5f}, Direction::Behind}, {{0, 0, 0}, Direction::Ahead},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionTable::DirectionOf(c.offset, forward, right), c.expected)
            << c.offset.x << " " << c.offset.y << " " << c.offset.z;
}

TEST(CaptionTable, LoudnessHasTwoThresholds) {
    EXPECT_EQ(CaptionTable::LoudnessOf(0.0f), Loudness::Faint);
    EXPECT_EQ(CaptionTable::LoudnessOf(0.19f), Loudness::Faint);
    // A value exactly on a threshold belongs to the louder class: 0.2 is already Clear and 0.6
    // already Loud.
    EXPECT_EQ(CaptionTable::LoudnessOf(0.2f), Loudness::Clear);
    EXPECT_EQ(CaptionTable::LoudnessOf(0.59f), Loudness::Clear);
    EXPECT_EQ(CaptionTable::LoudnessOf(0.6f), Loudness::Loud);
    EXPECT_EQ(CaptionTable::LoudnessOf(1.0f), Loudness::Loud);
}

TEST(CaptionTable, AFaultyTableNamesEveryFaultAndKeepsWhatItCouldRead) {
    nlohmann::json j = nlohmann::json::parse(ShippedTable());
    j["cues"]["phone"].erase("Ruso");
    j["cues"].erase("radio");
    // Copied from a complete cue, so the name itself is the only thing wrong with it.
    j["cues"]["weather"] = j["cues"]["door"];
    j["directions"]["left"]["Klingon"] = "x";
    j["clips"]["rain_loop"] = "weather";
    j["uncaptioned"].push_back("door_open");
    j["format"] = "locura-captions/0";
    std::vector<std::string> faults;
    const CaptionTable table = CaptionTable::Parse(j.dump(), faults);
    // Compared as a whole, so order counts. Faults follow the sections of the table and not the
    // edits above: the format is spoiled last but reported first. Within a section the names come
    // sorted, as nlohmann::json keeps object keys.
    const std::vector<std::string> expected = {
        "format: expected \"locura-captions/1\"",
        "cues.phone: no text in Ruso",
        "cues.radio: no caption for this cue",
        "cues.weather: not a cue the game captions",
        "directions.left: unknown language \"Klingon\"",
        "clips.music_radio: not one of the cues",  // their cue went with the radio's entry
        "clips.radio_static: not one of the cues",
        "clips.rain_loop: not one of the cues",
        "uncaptioned: \"door_open\" also has a caption",
    };
    EXPECT_EQ(faults, expected);
    EXPECT_EQ(table.Caption("phone_ring", Idioma::Ruso), nullptr) << "the missing language shows nothing";
    ASSERT_NE(table.Caption("phone_ring", Idioma::Ingles), nullptr);
    EXPECT_EQ(table.Caption("radio_static", Idioma::Ingles), nullptr);

    faults.clear();
    CaptionTable::Parse("{ not json", faults);
    EXPECT_EQ(faults, std::vector<std::string>{"not a JSON object"});
}

class CaptionTableFile : public GameFixture {};

TEST_F(CaptionTableFile, AMissingTableIsOneWarningAndNoCaptions) {
    SceneManager::SetContentDir((dataDir / "empty").string());
    const CaptionTable& table = CaptionTable::Current();
    EXPECT_EQ(table.Caption("phone_ring", Idioma::Ingles), nullptr);
    // The second request for the same folder must reuse the failed result, or the count below
    // would be 2.
    CaptionTable::Current();
    EXPECT_EQ(log.Count(LogLevel::Warn, "Captions: no caption table at "), 1) << "read once per content folder";
}

} // namespace
} // namespace locura::test
