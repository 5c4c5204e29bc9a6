// The whole game played by a bot, headless on the shipped content and the real binary, from
// launch: the start-up scene, the language (English, a tap), the brightness, the warning, the
// menu's new game, the intro, then each level's own solve script after a `wait scene`, to the end
// and back to the menu. A second run dies after a level's save point, goes through "GameOver" to
// the menu, continues and finishes the game from there. The same chain, played in a window, takes
// the screenshots of scripts/screenshots.sh.
//
// A new level is one row of kLevels, in the order the chain plays them.
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace locura::flow {
namespace {

struct Level {
    const char* scene;
    const char* loadingScene;        // the loading screen before it, from the intro, the level before or continue
    const char* solveScript;         // below the source tree; its times count from the level's load
    std::vector<const char*> lines;  // log lines (their start) the level's puzzles write, in order,
                                     // the last the change to the next scene
};

const std::vector<Level> kLevels = {
    {"Quelva", "CargandoQuelva",
     "tests/flows/data/solve/Quelva.script",
     {"Estoy interactuando con la llave.", " Los datos han sido guardados", "Estoy interactuando con la llave.",
      "Clave válida: 1987", "Cambiando a la escena: CargandoCabana"}},
    {"Cabana", "CargandoCabana",
     "tests/flows/data/solve/Cabana.script",
     {" Los datos han sido guardados", "Pieza recogida: medallón (1/3)", "Pieza recogida: medallón (2/3)",
      " Los datos han sido guardados", "Pieza recogida: medallón (3/3)", "Cambiando a la escena: CargandoSanatorio"}},
    {"Sanatorio", "CargandoSanatorio",
     "tests/flows/data/solve/Sanatorio.script",
     {"Estoy interactuando con la llave.", " Los datos han sido guardados", "Clave válida: 1403",
      "Cambiando a la escena: FINAL"}},
};

// The death run: the level, a time of its solve script after its save point, the lines that
// finish the level from the save point once continue has put the player there, and the log
// lines they bring.
struct Death {
    const char* level;
    double after;
    const char* resumeScript;
    std::vector<const char*> lines;
};
const Death kDeath = {"Cabana", 2.0, "tests/flows/data/whole_game/Cabana.continue.script",
                      {"Pieza recogida: medallón (1/3)", "Pieza recogida: medallón (2/3)",
                       "Pieza recogida: medallón (3/3)", "Cambiando a la escena: CargandoSanatorio"}};

/// One scene of the chain: the lines played once it has loaded (times from its load) and the
/// times at which the screenshot run takes a picture of it.
struct Section {
    std::string scene;
    std::string lines;
    std::vector<double> shots;
};

// Taps at 1920x1080 (the solve scripts' screen): the menus' 1280x720 canvases are scaled by 1.5.
const std::vector<Section> kLaunchToNewGame = {
    {"Inicio", "", {1.0}},
    {"Idioma", "0.70 touch down 0 585 570\n0.80 touch up 0 585 570\n", {0.5}},  // English, top left
    {"Brillo", "0.60 touch down 0 960 112\n0.70 touch up 0 960 112\n", {0.4}},  // the brightness: done
    {"Advertencia", "", {1.0, 4.5}},
    // play, then new game, which plays the intro
    {"Menu", "0.60 touch down 0 607 735\n0.70 touch up 0 607 735\n0.80 touch down 0 960 540\n0.90 touch up 0 960 540\n",
     {0.4, 0.75}},
    {"Intro", "", {2.0, 6.0, 10.0}},
};

// "GameOver"'s way back to the menu, then play and continue.
const std::vector<Section> kGameOverToContinue = {
    {"GameOver", "1.60 touch down 0 960 330\n1.70 touch up 0 960 330\n", {1.0}},
    {"Menu", "0.60 touch down 0 607 735\n0.70 touch up 0 607 735\n0.80 touch down 0 960 735\n0.90 touch up 0 960 735\n",
     {0.75}},
};

// The ending's text and credits after the last level, then the menu it returns to and the end
// of the run.
const Section kEnding = {"FINAL", "", {3.0, 10.0, 20.0}};
const Section kTheEnd = {"Menu", "1.5 quit\n", {1.0}};

/// A level: its loading screen first, pictured while it shows.
void AddLevel(std::vector<Section>& chain, size_t level, const Section& played) {
    chain.push_back({kLevels[level].loadingScene, "", {0.5}});
    chain.push_back(played);
}

/// The levels from `first` on, each through its loading screen (continue from the menu too) and
/// leading to the next, then the ending and the menu.
void AddLevelsFrom(std::vector<Section>& chain, size_t first, const std::vector<Section>& played) {
    for (size_t i = first; i < kLevels.size(); ++i) AddLevel(chain, i, played[i]);
    chain.push_back(kEnding);
    chain.push_back(kTheEnd);
}

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(LOCURA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << relative;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The time of a timed line, else false (comments, blanks, untimed waits).
bool TimeOf(const std::string& line, double& time, std::string* verb = nullptr) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> time >> command)) return false;
    if (verb) *verb = command;
    return true;
}

/// The lines of a script without its quit (the chain goes on).
std::string WithoutQuit(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        double time = 0;
        std::string verb;
        if (TimeOf(line, time, &verb) && verb == "quit") continue;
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
        double time = 0;
        if (TimeOf(line, time) && time >= cut) break;
        std::istringstream words(line);
        std::string verb, phase;
        int finger = 0;
        if (words >> time >> verb && verb == "touch" && words >> phase >> finger) {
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

/// A third, two thirds and the last half second of a solve script, and a second after the load.
std::vector<double> LevelShots(const std::string& lines) {
    std::istringstream in(lines);
    double last = 0;
    for (std::string line; std::getline(in, line);) {
        double time = 0;
        if (TimeOf(line, time)) last = std::max(last, time);
    }
    return {1.0, last / 3, last * 2 / 3, std::max(1.5, last - 0.5)};
}

Section LevelSection(const Level& level) {
    std::string lines = WithoutQuit(ReadSource(level.solveScript));
    return {level.scene, lines, LevelShots(lines)};
}

std::vector<Section> WholeGame() {
    std::vector<Section> played;
    for (const Level& level : kLevels) played.push_back(LevelSection(level));
    std::vector<Section> chain = kLaunchToNewGame;
    AddLevelsFrom(chain, 0, played);
    return chain;
}

size_t DeathLevel() {
    for (size_t i = 0; i < kLevels.size(); ++i)
        if (kLevels[i].scene == std::string(kDeath.level)) return i;
    return kLevels.size();
}

std::vector<Section> WholeGameWithADeath() {
    const size_t dies = DeathLevel();
    std::vector<Section> played;
    for (const Level& level : kLevels) played.push_back(LevelSection(level));
    std::vector<Section> chain = kLaunchToNewGame;
    for (size_t i = 0; i < dies; ++i) AddLevel(chain, i, played[i]);
    const Level& level = kLevels[dies];
    const std::string dying = CutAt(ReadSource(level.solveScript), kDeath.after) + std::to_string(kDeath.after) +
                              " call player LocuraSystem IncrementarLocura 1000\n";
    std::vector<double> shots = LevelShots(dying);
    shots.back() = kDeath.after + 1.0;  // the death itself
    AddLevel(chain, dies, {level.scene, dying, shots});
    chain.insert(chain.end(), kGameOverToContinue.begin(), kGameOverToContinue.end());
    played[dies] = {level.scene, WithoutQuit(ReadSource(kDeath.resumeScript)), {}};
    played[dies].shots = LevelShots(played[dies].lines);
    AddLevelsFrom(chain, dies, played);
    return chain;
}

/// `lines` with a screenshot line at each of `shots`, each before the first later line.
/// A short section's shots may come out of order (a death two seconds in): they go in by time.
std::string WithShots(const std::string& lines, const std::vector<std::string>& files, const std::vector<double>& times) {
    std::vector<size_t> order(times.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });
    std::vector<double> shots;
    for (size_t i : order) shots.push_back(times[i]);
    std::istringstream in(lines);
    std::string out;
    size_t next = 0;
    const auto shot = [&] { return std::to_string(shots[next]) + " screenshot " + files[order[next]] + "\n"; };
    for (std::string line; std::getline(in, line);) {
        double time = 0;
        if (TimeOf(line, time))
            for (; next < shots.size() && shots[next] < time; ++next) out += shot();
        out += line + "\n";
    }
    for (; next < shots.size(); ++next) out += shot();
    return out;
}

/// The chain as one script; with `shotsDir`, the screenshot lines too (their files in `files`).
std::string ScriptOf(const std::vector<Section>& chain, const std::string& shotsDir = "",
                     std::vector<std::string>* files = nullptr) {
    std::string script;
    int number = 0;
    for (const Section& section : chain) {
        script += "wait scene " + section.scene + "\n";
        if (shotsDir.empty()) {
            script += section.lines;
            continue;
        }
        std::vector<std::string> names;
        for (double at : section.shots) {
            char name[96];
            std::snprintf(name, sizeof name, "%02d_%s_%05.1fs.png", ++number, section.scene.c_str(), at);
            names.push_back(shotsDir + "/" + name);
        }
        script += WithShots(section.lines, names, section.shots);
        if (files) files->insert(files->end(), names.begin(), names.end());
    }
    return script;
}

class WholeGameFlow : public FlowTest {
protected:
    FlowResult Play(const std::string& script, bool inAWindow = false) const {
        // A generous bound: a chain that breaks ends here instead of hanging the test.
        std::vector<std::string> args = {"--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(),
                                         "--seconds", "900", "--script", WriteFile("whole_game.script", script)};
        if (!inAWindow) args.insert(args.begin(), "--headless");
        return Run(args);
    }

    /// Each text of `wanted` appears, in order, among the log's lines from `from` on.
    static void ExpectInOrder(const FlowResult& r, const std::vector<std::string>& wanted, size_t from = 0) {
        size_t at = from;
        for (const std::string& text : wanted) {
            while (at < r.lines.size() && !r.lines[at].text.starts_with(text)) ++at;
            ASSERT_LT(at, r.lines.size()) << "missing, or out of order: \"" << text << "\"\n" << r.out;
            ++at;
        }
    }

    static std::vector<std::string> LevelLines(const Level& level) {
        std::vector<std::string> wanted = {"Scene loaded: " + std::string(level.scene)};
        wanted.insert(wanted.end(), level.lines.begin(), level.lines.end());
        return wanted;
    }

    static void ExpectAClean(const FlowResult& r) {
        ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
        EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
        EXPECT_EQ(r.Count("WARN", "the run ended waiting"), 0) << r.out;
        EXPECT_NE(r.First("Run ended after"), nullptr) << r.out;
    }
};

TEST_F(WholeGameFlow, FromLaunchThroughEveryLevelToTheEndAndBackToTheMenu) {
    FlowResult r = Play(ScriptOf(WholeGame()));
    ExpectAClean(r);

    std::vector<std::string> scenes;
    for (const Section& section : WholeGame()) scenes.push_back("Scene loaded: " + section.scene);
    EXPECT_EQ(r.Texts("Scene loaded: "), scenes) << r.out;
    EXPECT_EQ(r.Count("INFO", "Cambiando idioma a: Ingles"), 1) << r.out;
    for (const Level& level : kLevels) ExpectInOrder(r, LevelLines(level));
}

TEST_F(WholeGameFlow, DiesAfterASavePointContinuesThereAndFinishes) {
    ASSERT_LT(DeathLevel(), kLevels.size()) << kDeath.level << " is not a level of the chain";
    FlowResult r = Play(ScriptOf(WholeGameWithADeath()));
    ExpectAClean(r);

    std::vector<std::string> scenes;
    for (const Section& section : WholeGameWithADeath()) scenes.push_back("Scene loaded: " + section.scene);
    EXPECT_EQ(r.Texts("Scene loaded: "), scenes) << r.out;
    ExpectInOrder(r, {"Scene loaded: " + std::string(kDeath.level), " Los datos han sido guardados",
                      "La locura actual alcanzó el máximo", "Scene loaded: GameOver", "Scene loaded: Menu",
                      "MiGameManager: cargando la escena guardada: " + std::string(kDeath.level),
                      "Scene loaded: " + std::string(kLevels[DeathLevel()].loadingScene),
                      "Scene loaded: " + std::string(kDeath.level)});

    // From the death on: the rest of the dying level from its save point, then every later level.
    const auto death = std::find_if(r.lines.begin(), r.lines.end(),
                                    [](const FlowLine& line) { return line.text == "Scene loaded: GameOver"; });
    std::vector<std::string> rest(kDeath.lines.begin(), kDeath.lines.end());
    bool past = false;
    for (const Level& level : kLevels) {
        if (past) {
            const std::vector<std::string> lines = LevelLines(level);
            rest.insert(rest.end(), lines.begin(), lines.end());
        }
        past = past || level.scene == std::string(kDeath.level);
    }
    ExpectInOrder(r, rest, static_cast<size_t>(death - r.lines.begin()));
}

// Not a check: scripts/screenshots.sh runs it (LOCURA_SCREENSHOTS names the folder) to play the
// chain, death included, in a window and keep pictures of every scene for a person to look at.
TEST_F(WholeGameFlow, DISABLED_ScreenshotsOfEveryScene) {
    const char* folder = std::getenv("LOCURA_SCREENSHOTS");
    if (!folder || !*folder) GTEST_SKIP() << "LOCURA_SCREENSHOTS names no folder";
    std::filesystem::create_directories(folder);
    const std::string dir = std::filesystem::absolute(folder).string();
    std::vector<std::string> files;
    FlowResult r = Play(ScriptOf(WholeGameWithADeath(), dir, &files), true);
    ExpectAClean(r);
    for (const std::string& file : files) EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file << "\n" << r.out;
    std::ofstream(dir + "/log.txt") << r.out;
}

} // namespace
} // namespace locura::flow
