// The whole game played by a bot, headless on the shipped content and the real binary, from
// launch: the start-up scene, the language (English, a tap), the warning, the menu's new game,
// the intro, then each level's own solve script after a `wait scene`, to the end and back to the
// menu. A second run dies after a level's save point, goes through "GameOver" to the menu,
// continues and finishes the game from there.
//
// A new level is one row of kLevels, in the order the chain plays them.
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace locura::flow {
namespace {

struct Level {
    const char* scene;
    const char* solveScript;  // below the source tree; its times count from the level's load
    std::vector<const char*> lines;  // log lines (their start) the level's puzzles write, in order
};

const std::vector<Level> kLevels = {
    {"Quelva",
     "tests/flows/data/quelva.script",
     {"Estoy interactuando con la llave.", " Los datos han sido guardados", "Clave válida: 1987",
      "Cambiando a la escena: "}},
};

/// Where the chain returns once the last level is done.
constexpr const char* kAfterTheLastLevel = "Menu";

// The death run: the level, a time of its solve script after its save point, the lines that
// finish the level from the save point once continue has put the player there, and the log
// lines they bring.
struct Death {
    const char* level;
    double after;
    const char* resumeScript;
    std::vector<const char*> lines;
};
const Death kDeath = {"Quelva", 9.5, "tests/flows/data/whole_game/Quelva.continue.script",
                      {"Clave válida: 1987", "Cambiando a la escena: "}};

// Taps at 1920x1080 (the solve scripts' screen): the menus' 1280x720 canvases are scaled by 1.5.
constexpr const char* kLaunchToNewGame = R"(# launch: "Inicio" counts down into "Idioma"; English, top left
wait scene Idioma
0.70 touch down 0 585 570
0.80 touch up 0 585 570
# the warning moves on by itself; on the menu: play, then new game, which plays the intro
wait scene Menu
0.60 touch down 0 607 735
0.70 touch up 0 607 735
0.80 touch down 0 960 540
0.90 touch up 0 960 540
wait scene Intro
)";

constexpr const char* kGameOverToContinue = R"(wait scene GameOver
1.60 touch down 0 960 330
1.70 touch up 0 960 330
wait scene Menu
0.60 touch down 0 607 735
0.70 touch up 0 607 735
0.80 touch down 0 960 735
0.90 touch up 0 960 735
)";

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(LOCURA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << relative;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The lines of a script without its quit (the chain goes on).
std::string WithoutQuit(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double time = 0;
        std::string verb;
        if (words >> time >> verb && verb == "quit") continue;
        out += line + "\n";
    }
    return out;
}

/// The lines of a script timed before `cut`, then every finger still down lifted at `cut`, as a
/// player's hands come off the screen when the view goes dark.
std::string CutAt(const std::string& script, double cut) {
    std::istringstream in(script);
    std::string out;
    std::map<int, std::string> held;  // finger -> its last "X Y"
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double time = 0;
        std::string verb, phase;
        int finger = 0;
        if (!(words >> time >> verb)) {
            out += line + "\n";
            continue;
        }
        if (time >= cut) break;
        if (verb == "touch" && words >> phase >> finger) {
            std::string at;
            std::getline(words, at);
            if (phase == "up" || phase == "cancel") held.erase(finger);
            else held[finger] = at;
        }
        out += line + "\n";
    }
    for (const auto& [finger, at] : held) out += std::to_string(cut) + " touch up " + std::to_string(finger) + at + "\n";
    return out;
}

std::string SolveFrom(const Level& level) { return "wait scene " + std::string(level.scene) + "\n" + WithoutQuit(ReadSource(level.solveScript)); }

std::string TheEnd() { return "wait scene " + std::string(kAfterTheLastLevel) + "\n1.0 quit\n"; }

class WholeGameFlow : public FlowTest {
protected:
    FlowResult Play(const std::string& script) const {
        // A generous bound: a chain that breaks ends here instead of hanging the test.
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--seconds", "900",
                    "--script", WriteFile("whole_game.script", script)});
    }

    /// Each text of `wanted` appears, in order, among the log's lines.
    static void ExpectInOrder(const FlowResult& r, const std::vector<std::string>& wanted) {
        size_t at = 0;
        for (const std::string& text : wanted) {
            while (at < r.lines.size() && !r.lines[at].text.starts_with(text)) ++at;
            ASSERT_LT(at, r.lines.size()) << "missing, or out of order: \"" << text << "\"\n" << r.out;
            ++at;
        }
    }

    static void ExpectLevel(const FlowResult& r, const Level& level) {
        std::vector<std::string> wanted = {"Scene loaded: " + std::string(level.scene)};
        wanted.insert(wanted.end(), level.lines.begin(), level.lines.end());
        ExpectInOrder(r, wanted);
    }

    static void ExpectAClean(const FlowResult& r) {
        ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
        EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
        EXPECT_EQ(r.Count("WARN", "the run ended waiting"), 0) << r.out;
        EXPECT_NE(r.First("Run ended after"), nullptr) << r.out;
    }
};

TEST_F(WholeGameFlow, FromLaunchThroughEveryLevelToTheEndAndBackToTheMenu) {
    std::string script = kLaunchToNewGame;
    for (const Level& level : kLevels) script += SolveFrom(level);
    script += TheEnd();
    FlowResult r = Play(script);
    ExpectAClean(r);

    std::vector<std::string> scenes = {"Scene loaded: Inicio", "Scene loaded: Idioma", "Scene loaded: Advertencia",
                                       "Scene loaded: Menu", "Scene loaded: Intro"};
    for (const Level& level : kLevels) scenes.push_back("Scene loaded: " + std::string(level.scene));
    scenes.push_back("Scene loaded: " + std::string(kAfterTheLastLevel));
    EXPECT_EQ(r.Texts("Scene loaded: "), scenes) << r.out;
    EXPECT_EQ(r.Count("INFO", "Cambiando idioma a: Ingles"), 1) << r.out;
    for (const Level& level : kLevels) ExpectLevel(r, level);
}

TEST_F(WholeGameFlow, DiesAfterASavePointContinuesThereAndFinishes) {
    std::string script = kLaunchToNewGame;
    bool dead = false;
    for (const Level& level : kLevels) {
        if (dead || level.scene != std::string(kDeath.level)) {
            script += SolveFrom(level);
            continue;
        }
        script += "wait scene " + std::string(level.scene) + "\n" + CutAt(ReadSource(level.solveScript), kDeath.after);
        script += std::to_string(kDeath.after) + " call player LocuraSystem IncrementarLocura 1000\n";
        script += kGameOverToContinue;
        script += "wait scene " + std::string(level.scene) + "\n" + WithoutQuit(ReadSource(kDeath.resumeScript));
        dead = true;
    }
    ASSERT_TRUE(dead) << kDeath.level << " is not a level of the chain";
    script += TheEnd();
    FlowResult r = Play(script);
    ExpectAClean(r);

    ExpectInOrder(r, {"Scene loaded: " + std::string(kDeath.level), " Los datos han sido guardados",
                      "La locura actual alcanzó el máximo", "Scene loaded: GameOver", "Scene loaded: Menu",
                      "MiGameManager: cargando la escena guardada: " + std::string(kDeath.level),
                      "Scene loaded: " + std::string(kDeath.level)});
    // From the death on: the rest of the dying level from its save point, then every later level.
    FlowResult after = r;
    const auto death = std::find_if(r.lines.begin(), r.lines.end(),
                                    [](const FlowLine& line) { return line.text == "Scene loaded: GameOver"; });
    after.lines.erase(after.lines.begin(), after.lines.begin() + (death - r.lines.begin()));
    std::vector<std::string> rest(kDeath.lines.begin(), kDeath.lines.end());
    bool past = false;
    for (const Level& level : kLevels) {
        if (past) {
            rest.push_back("Scene loaded: " + std::string(level.scene));
            rest.insert(rest.end(), level.lines.begin(), level.lines.end());
        }
        past = past || level.scene == std::string(kDeath.level);
    }
    ExpectInOrder(after, rest);
    EXPECT_EQ(r.Texts("Scene loaded: ").back(), "Scene loaded: " + std::string(kAfterTheLastLevel)) << r.out;
}

} // namespace
} // namespace locura::flow
