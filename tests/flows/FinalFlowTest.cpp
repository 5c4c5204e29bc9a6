// "FINAL", the ending's scene, in each of the four languages the save file can name: the ending's
// text, then the credits, only in that language, then back to "Menu" through the fade.
#include "tests/flows/FlowFixture.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace locura::flow {
namespace {

// One case of the test: `idioma` goes into the save file, while `shown` is the object that must be
// active and also names the case.
struct Language {
    int idioma;
    const char* shown;
    const char* endingWord;  // a word of the ending's text in that language
};

class FinalFlow : public FlowTest, public ::testing::WithParamInterface<Language> {};

TEST_P(FinalFlow, ShowsTheEndingThenTheCreditsInTheSavedLanguageAndReturnsToTheMenu) {
    const Language lang = GetParam();
    {
        // The inner scope closes the stream, so the save is written out before the binary starts
        // and looks for its language.
        std::ofstream save(dataDir / "saveData.json", std::ios::binary);
        save << nlohmann::json{{"posX", 0}, {"posY", 0}, {"posZ", 0}, {"nombreEscena", ""}, {"idioma", lang.idioma}}.dump();
    }
    const std::string shown = lang.shown;
    std::string script;
    // All four objects are asked about, so a second language left active fails the test just as a
    // missing one does.
    for (const char* id : {"finalEN", "finalES", "finalRU", "finalPT"})
        script += std::string("1.0 print ") + id + " SceneObject active\n";
    // The same object's text is read at 2 s for the ending and at 16 s for the credits. No
    // --seconds flag is passed, so the quit at 32 s ends the run.
    script += "2.0 print " + shown + " Text text\n16.0 print " + shown + " Text text\n32.0 quit\n";
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", "FINAL",
                        "--script", WriteFile("final.script", script)});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
    for (const char* id : {"finalEN", "finalES", "finalRU", "finalPT"})
        EXPECT_EQ(r.Texts(std::string("print ") + id + " SceneObject.active = " + (id == shown ? "true" : "false")).size(), 1u)
            << id << "\n" << r.out;

    // Texts keeps the log's order, so [0] is the reading at 2 s and [1] the one at 16 s; the size
    // check guards both indexes.
    const std::vector<std::string> texts = r.Texts("print " + shown + " Text.text = ");
    ASSERT_EQ(texts.size(), 2u) << r.out;
    EXPECT_NE(texts[0].find(lang.endingWord), std::string::npos) << "the ending first\n" << texts[0];
    EXPECT_NE(texts[0].find("1987"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("LOCURA"), std::string::npos) << "then the credits\n" << texts[1];

    const FlowLine* change = r.First("Cambiando a la escena: Menu");
    ASSERT_NE(change, nullptr) << r.out;
    EXPECT_GT(change->clock, 16.0) << "the credits are shown before the menu comes back";
    EXPECT_NE(r.First("Scene loaded: Menu"), nullptr) << r.out;
}

// The last argument makes `shown` the case's name, such as "finalES"; gtest needs these names to
// be unique.
INSTANTIATE_TEST_SUITE_P(Languages, FinalFlow,
                         ::testing::Values(Language{0, "finalEN", "Quelva"}, Language{1, "finalES", "sótano"},
                                           Language{2, "finalRU", "Кельву"}, Language{3, "finalPT", "porão"}),
                         [](const auto& info) { return std::string(info.param.shown); });

} // namespace
} // namespace locura::flow
