// The game played from its start the way a player goes through it, on the shipped content
// and the real binary, headless at 1280x720 (every menu canvas then has a scale of 1): the
// start-up countdown and its music, the language chosen with a tap, the brightness calibration,
// the warning, the menu's new game, the intro film, a save point reached in Quelva, a death,
// "GameOver", back to the menu, continue through Quelva's loading screen, and the player
// standing where the save point wrote.
#include "tests/flows/FlowFixture.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace locura::flow {
namespace {

// Taps at the buttons' centres (origin bottom left). The times follow the scenes' own
// countdowns and the fade's 2.3 s; a headless run's frames are fixed, so they are exact.
constexpr const char* kScript = R"(# "Idioma" is up at 5.8 s: Español, top right
6.50 touch down 0 890 380
6.60 touch up 0 890 380
# "Brillo" (the brightness calibration) at 8.9 s: done, bottom centre
9.50 touch down 0 640 75
9.60 touch up 0 640 75
13.0 print MusicaInicio AudioSource isPlaying
# the warning runs 3 + 5 s, its countdown 8 + 1.5 s and the fade: "Menu" at 23.7 s
23.9 print continue SceneObject active
23.9 print newGameLabelES SceneObject active
# play, then new game on the play screen
24.3 touch down 0 405 490
24.4 touch up 0 405 490
24.5 touch down 0 640 360
24.6 touch up 0 640 360
# the intro film from 26.9 s, 12 s, then the fade and Quelva's loading screen (2 s): "Quelva"
# at 43.2 s; the player is put in the corridor (beyond the hall's locked door, which the level's
# own test plays through) and walks north into its save point at the foot of the stairs with the
# joystick (173, 173 on this screen) pushed forward
43.6 call player Transform SetPosition [0, 0.1, 6.2]
44.1 touch down 1 173 173
44.12 touch move 1 173 273
46.4 touch up 1 173 273
47.0 call player LocuraSystem IncrementarLocura 1000
# "GameOver" at 50.8 s: back to the menu
52.4 touch down 0 640 220
52.5 touch up 0 640 220
55.9 print continue SceneObject active
56.2 touch down 0 405 490
56.3 touch up 0 405 490
56.4 touch down 0 640 490
56.5 touch up 0 640 490
# continue fades into Quelva's loading screen (58.8 s) and its 2 s picture: "Quelva" at 60.8 s
61.4 print player Transform position
61.5 quit
)";

class GameFlow : public FlowTest {
protected:
    std::string SaveFile() const {
        std::ifstream in(dataDir / "saveData.json", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(GameFlow, FromStartUpThroughDeathBackToTheLastSavePoint) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--screen",
                        "1280x720", "--script", WriteFile("game.script", kScript)});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
    EXPECT_EQ(r.Texts("Scene loaded: "),
              (std::vector<std::string>{"Scene loaded: Inicio", "Scene loaded: Idioma", "Scene loaded: Brillo",
                                        "Scene loaded: Advertencia",
                                        "Scene loaded: Menu", "Scene loaded: Intro", "Scene loaded: CargandoQuelva",
                                        "Scene loaded: Quelva",
                                        "Scene loaded: GameOver", "Scene loaded: Menu", "Scene loaded: CargandoQuelva",
                                        "Scene loaded: Quelva"}))
        << r.out;
    EXPECT_EQ(r.Count("INFO", "Se ha detectado una actualización."), 1) << "the first start counts as an update";
    EXPECT_EQ(r.Count("INFO", "Cambiando idioma a: Espanol"), 1);
    EXPECT_EQ(r.Count("INFO", "Brillo calibrado: gamma 1.00"), 1) << "the first start asks for the brightness once";
    EXPECT_EQ(r.Texts("print MusicaInicio"), std::vector<std::string>{"print MusicaInicio AudioSource.isPlaying = true"})
        << "the start-up music plays on through the language screen and the warning";
    EXPECT_EQ(r.Texts("print continue"), (std::vector<std::string>{"print continue SceneObject.active = false",
                                                                   "print continue SceneObject.active = true"}))
        << "continue shows once a save point has named a scene";
    EXPECT_EQ(r.Texts("print newGameLabelES"), std::vector<std::string>{"print newGameLabelES SceneObject.active = true"})
        << "the menu speaks the chosen language";
    EXPECT_GE(r.Count("INFO", " Los datos han sido guardados"), 1);
    EXPECT_EQ(r.Count("INFO", "La locura actual alcanzó el máximo"), 1);
    EXPECT_EQ(r.Count("INFO", "volviendo al menu"), 1);
    EXPECT_EQ(r.Count("INFO", "MiGameManager: cargando la escena guardada: Quelva"), 1);

    nlohmann::json save = nlohmann::json::parse(SaveFile());
    EXPECT_EQ(save["nombreEscena"], "Quelva");
    EXPECT_EQ(save["idioma"], 1);
    EXPECT_GT(save["posZ"].get<float>(), 6.9f) << "written on entering the corridor's save point (z 7.5 to 8.7)";
    EXPECT_LT(save["posZ"].get<float>(), 8.7f);
    const std::vector<std::string> at = r.Texts("print player Transform.position = ");
    ASSERT_EQ(at.size(), 1u) << r.out;
    nlohmann::json position = nlohmann::json::parse(at[0].substr(at[0].find(" = ") + 3));
    EXPECT_EQ(position, nlohmann::json::array({save["posX"], save["posY"], save["posZ"]}))
        << "the continued player stands where the save point wrote";
}

TEST_F(GameFlow, TheStartCommandOpensTheStartUpSceneAndSceneStillOpensAnyScene) {
    FlowResult start = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--frames", "2"});
    ASSERT_EQ(start.exitCode, 0) << start.err;
    EXPECT_EQ(start.Texts("Scene loaded: "), std::vector<std::string>{"Scene loaded: Inicio"});
    FlowResult menu = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                           "Menu", "--frames", "2"});
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    EXPECT_EQ(menu.Texts("Scene loaded: "), std::vector<std::string>{"Scene loaded: Menu"});
    EXPECT_EQ(menu.Count("ERROR", ""), 0) << menu.out;
}

} // namespace
} // namespace locura::flow
