// The pieces between and around the scenes of the chain, on the shipped content and the real
// binary, headless: a level's loading screen (its progress, its picture held, its language, its
// heartbeat at the stored effects volume, continue from the menu through it), the menu's and the credits' music at the stored music
// volume, the menu's theme on its buttons and labels, the intro film shown through the video
// player controller, and the keypad's buttons in the saved language.
#include "tests/flows/FlowFixture.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace locura::flow {
namespace {
using nlohmann::json;

class TransitionsFlow : public FlowTest {
protected:
    FlowResult Play(const std::string& scene, const std::string& script, const char* screen = "1280x720") const {
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", scene,
                    "--screen", screen, "--script", WriteFile(scene + ".script", script)});
    }

    void SaveLanguage(int idioma) const {
        std::ofstream save(dataDir / "saveData.json", std::ios::binary);
        save << json{{"posX", 0}, {"posY", 0}, {"posZ", 0}, {"nombreEscena", ""}, {"idioma", idioma}}.dump();
    }

    /// The volumes chosen on the menu's settings, stored as the game stores them.
    void StoreVolumes(float music, float sfx) const {
        FlowResult r = Play("Menu", "0.2 call ajustes SettingsManager SetMusicVolume " + std::to_string(music) +
                                        "\n0.2 call ajustes SettingsManager SetSFXVolume " + std::to_string(sfx) +
                                        "\n0.3 call ajustes SettingsManager SaveSettings\n0.4 quit\n");
        ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    }

    static json Value(const FlowResult& r, const std::string& what) {
        const std::vector<std::string> lines = r.Texts("print " + what + " = ");
        EXPECT_EQ(lines.size(), 1u) << what << "\n" << r.out;
        return lines.empty() ? json() : json::parse(lines[0].substr(lines[0].find(" = ") + 3));
    }

    static void ExpectClean(const FlowResult& r) {
        ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
        EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
        EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
    }
};

TEST_F(TransitionsFlow, ALevelsLoadingScreenShowsItsProgressInTheSavedLanguageThenTheLevel) {
    StoreVolumes(0.4f, 0.5f);
    SaveLanguage(1);
    FlowResult r = Play("CargandoCabana", "0.02 print carga/bar Slider value\n"
                                          "0.5 print carga/bar Slider value\n"
                                          "0.5 print carga/place Text text\n"
                                          "0.5 print carga/labelES SceneObject active\n"
                                          "0.5 print carga/labelEN SceneObject active\n"
                                          "0.5 print carga/loading SceneObject active\n"
                                          "0.5 print carga AudioSource isPlaying\n"
                                          "0.5 print carga AudioSource volume\n"
                                          "1.6 print carga/loading SceneObject active\n"
                                          "3.0 quit\n");
    ExpectClean(r);
    const std::vector<std::string> bar = r.Texts("print carga/bar Slider.value = ");
    ASSERT_EQ(bar.size(), 2u) << r.out;
    EXPECT_EQ(json::parse(bar[0].substr(bar[0].find(" = ") + 3)), 0) << "nothing loaded before the first frame ends";
    EXPECT_NEAR(json::parse(bar[1].substr(bar[1].find(" = ") + 3)).get<float>(), 0.9f / 0.95f, 1e-3)
        << "loaded, the bar nearly full while the picture holds";
    EXPECT_EQ(Value(r, "carga/place Text.text"), "Cabana");
    EXPECT_EQ(Value(r, "carga/labelES SceneObject.active"), true);
    EXPECT_EQ(Value(r, "carga/labelEN SceneObject.active"), false);
    EXPECT_EQ(Value(r, "carga AudioSource.isPlaying"), true) << "the heartbeat";
    EXPECT_NEAR(Value(r, "carga AudioSource.volume").get<float>(), 0.4f * 0.5f, 1e-4) << "at the stored effects volume";
    const std::vector<std::string> overlay = r.Texts("print carga/loading SceneObject.active = ");
    EXPECT_EQ(overlay, (std::vector<std::string>{"print carga/loading SceneObject.active = true",
                                                 "print carga/loading SceneObject.active = false"}))
        << "the loading line and bar go after 1.4 s, the place's name stays";

    const FlowLine* start = r.First("LoadingScreen: cargando la escena Cabana");
    const FlowLine* ready = r.First("LoadingScreen: escena Cabana lista");
    const FlowLine* level = r.First("Scene loaded: Cabana");
    ASSERT_NE(start, nullptr) << r.out;
    ASSERT_NE(ready, nullptr) << r.out;
    ASSERT_NE(level, nullptr) << r.out;
    EXPECT_LT(ready->clock - start->clock, 0.05) << "the load itself takes a frame";
    EXPECT_NEAR(level->clock - start->clock, 2.0, 0.05) << "the picture holds 2 s";
}

// Continue from the menu with a real tap: a level with a loading scene comes through it, as new
// game and the level changes bring it, and the player then stands at the saved point; a saved
// scene without one (the test room) is faded straight into.
TEST_F(TransitionsFlow, ContinueComesThroughTheSavedLevelsLoadingScreenToTheSavedPoint) {
    const struct {
        const char* saved;
        json at;
        std::vector<std::string> scenes;
    } cases[] = {
        {"Sanatorio", json::array({0.5, 0.08, 10.75}),
         {"Scene loaded: Menu", "Scene loaded: CargandoSanatorio", "Scene loaded: Sanatorio"}},
        {"TestRoom", json::array({1.25, 0.05, -9.5}), {"Scene loaded: Menu", "Scene loaded: TestRoom"}},
    };
    for (const auto& c : cases) {
        {
            std::ofstream save(dataDir / "saveData.json", std::ios::binary | std::ios::trunc);
            save << json{{"posX", c.at[0]}, {"posY", c.at[1]}, {"posZ", c.at[2]}, {"nombreEscena", c.saved}, {"idioma", 0}}.dump();
        }
        // play, then continue on the play screen; the fade's 2.3 s and the picture's 2 s later
        // the level is up
        FlowResult r = Play("Menu", "0.50 print continue SceneObject active\n"
                                    "0.60 touch down 0 405 490\n0.70 touch up 0 405 490\n"
                                    "0.80 touch down 0 640 490\n0.90 touch up 0 640 490\n"
                                    "6.00 print player Transform position\n6.10 quit\n");
        ExpectClean(r);
        EXPECT_EQ(Value(r, "continue SceneObject.active"), true) << c.saved;
        EXPECT_EQ(r.Texts("Scene loaded: "), c.scenes) << r.out;
        EXPECT_EQ(r.Count("INFO", std::string("MiGameManager: cargando la escena guardada: ") + c.saved), 1) << r.out;
        // Placed once the level itself loads; the body then settles on the floor.
        const json at = Value(r, "player Transform.position");
        ASSERT_TRUE(at.is_array()) << r.out;
        EXPECT_EQ(at[0], c.at[0]) << c.saved;
        EXPECT_NEAR(at[1].get<float>(), c.at[1].get<float>(), 0.05f) << c.saved;
        EXPECT_EQ(at[2], c.at[2]) << c.saved;
    }
}

// Continue finds a level's loading scene by its name, "Cargando" and the level's: each such scene
// must bring in that very level, or continue would lead somewhere else.
TEST_F(TransitionsFlow, EachLoadingSceneLoadsTheLevelItIsNamedFor) {
    const std::string prefix = "Cargando";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LOCURA_CONTENT_DIR) / "scenes")) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with(prefix) || !file.ends_with(".scene.json")) continue;
        const std::string level = file.substr(prefix.size(), file.size() - prefix.size() - std::string(".scene.json").size());
        std::ifstream in(entry.path(), std::ios::binary);
        const json scene = json::parse(in);
        std::vector<std::string> loads;
        for (const json& object : scene["objects"])
            for (const json& component : object.value("components", json::array()))
                if (component.value("type", "") == "LoadingScreen" && component.contains("sceneToLoad"))
                    loads.push_back(component["sceneToLoad"]);
        EXPECT_EQ(loads, std::vector<std::string>{level}) << file;
        ++checked;
    }
    EXPECT_GE(checked, 3) << "Quelva's, Cabana's and Sanatorio's at least";
}

TEST_F(TransitionsFlow, TheMenusAndTheCreditsMusicFollowTheStoredMusicVolumeAndItsMute) {
    StoreVolumes(0.4f, 1.0f);
    FlowResult menu = Play("Menu", "0.1 print MusicaMenu AudioSource isPlaying\n0.1 print MusicaMenu AudioSource volume\n"
                                   "0.2 call ajustes SettingsManager ToggleMuteMusic\n"
                                   "0.3 print MusicaMenu AudioSource volume\n0.4 quit\n");
    ExpectClean(menu);
    EXPECT_EQ(Value(menu, "MusicaMenu AudioSource.isPlaying"), true);
    const std::vector<std::string> volumes = menu.Texts("print MusicaMenu AudioSource.volume = ");
    ASSERT_EQ(volumes.size(), 2u) << menu.out;
    EXPECT_NEAR(json::parse(volumes[0].substr(volumes[0].find(" = ") + 3)).get<float>(), 0.7f * 0.4f, 1e-4)
        << "stored before the menu started";
    EXPECT_EQ(json::parse(volumes[1].substr(volumes[1].find(" = ") + 3)), 0) << "muted at once";

    // The mute was stored when the run ended: the credits start silent, and so does the menu.
    FlowResult credits = Play("FINAL", "0.1 print MusicaCreditos AudioSource isPlaying\n"
                                       "0.1 print MusicaCreditos AudioSource volume\n0.2 quit\n");
    ExpectClean(credits);
    EXPECT_EQ(Value(credits, "MusicaCreditos AudioSource.isPlaying"), true);
    EXPECT_EQ(Value(credits, "MusicaCreditos AudioSource.volume"), 0.0);
}

TEST_F(TransitionsFlow, TheMenuWearsItsThemeOnButtonsAndLabels) {
    // The exit button (bottom centre) brings up the confirmation, skinned in the frame it shows.
    FlowResult r = Play("Menu", "0.1 print Tema ThemedUIData currentColor\n0.1 print Tema ThemedUIData textColor\n"
                                "0.1 print play Image color\n0.1 print playLabelEN Text color\n"
                                "0.2 touch down 0 640 100\n0.3 touch up 0 640 100\n"
                                "0.4 print exitNoLabelEN Text color\n0.5 quit\n");
    ExpectClean(r);
    const json graphic = Value(r, "Tema ThemedUIData.currentColor");
    EXPECT_EQ(Value(r, "Tema ThemedUIData.textColor"), json::parse("[235, 225, 210, 255]")) << "the first theme";
    EXPECT_EQ(Value(r, "play Image.color"), graphic);
    for (const char* label : {"playLabelEN", "exitNoLabelEN"}) {
        const json colour = Value(r, std::string(label) + " Text.color");
        ASSERT_EQ(colour.size(), 4u) << label;
        const int bytes[4] = {235, 225, 210, 255};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(colour[i].get<float>(), bytes[i] / 255.0f, 1e-4) << label << " " << i;
    }
}

// The intro film is shown through the video player controller beside the intro's own player,
// which fades on at its end: stopped through the controller the film never ends, played again it
// starts over and its end, 12 s on, fades into Quelva's loading screen.
TEST_F(TransitionsFlow, TheIntroFilmPlaysThroughTheVideoPlayerController) {
    FlowResult r = Play("Intro", "1.0 print video VideoPlayer isPlaying\n"
                                 "3.0 call video VideoPlayerController StopVideo\n"
                                 "3.1 print video VideoPlayer isPlaying\n"
                                 "4.0 call video VideoPlayerController PlayVideo\n"
                                 "4.1 print video VideoPlayer frame\n17.0 quit\n");
    ExpectClean(r);
    EXPECT_EQ(r.Texts("print video VideoPlayer.isPlaying"),
              (std::vector<std::string>{"print video VideoPlayer.isPlaying = true",
                                        "print video VideoPlayer.isPlaying = false"}))
        << "playing from the start, stopped on request\n" << r.out;
    EXPECT_LE(Value(r, "video VideoPlayer.frame").get<int>(), 3) << "played again from its first pictures";
    const FlowLine* fade = r.First("Cambiando a la escena: CargandoQuelva");
    ASSERT_NE(fade, nullptr) << r.out;
    EXPECT_NEAR(fade->clock, 16.0, 0.05) << "12 s after it was played again, not at 12 s";
}

struct KeypadLanguage {
    int idioma;
    const char* suffix;
    const char* accept;
    const char* close;
};

class KeypadLabels : public TransitionsFlow, public ::testing::WithParamInterface<KeypadLanguage> {};

TEST_P(KeypadLabels, TheKeypadsButtonsSpeakTheSavedLanguage) {
    const KeypadLanguage lang = GetParam();
    SaveLanguage(lang.idioma);
    std::string script;
    for (const char* suffix : {"EN", "ES", "RU", "PT"})
        for (const char* button : {"bAcceptLabel", "closeLabel"})
            script += std::string("0.2 print keypad/") + button + suffix + " SceneObject active\n";
    script += std::string("0.2 print keypad/bAcceptLabel") + lang.suffix + " Text text\n" + "0.2 print keypad/closeLabel" +
              lang.suffix + " Text text\n0.3 quit\n";
    FlowResult r = Play("Sanatorio", script);  // its keypad's corridor shows from the start
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    for (const char* suffix : {"EN", "ES", "RU", "PT"})
        for (const char* button : {"bAcceptLabel", "closeLabel"})
            EXPECT_EQ(Value(r, std::string("keypad/") + button + suffix + " SceneObject.active"),
                      std::string(suffix) == lang.suffix)
                << button << suffix;
    EXPECT_EQ(Value(r, std::string("keypad/bAcceptLabel") + lang.suffix + " Text.text"), lang.accept);
    EXPECT_EQ(Value(r, std::string("keypad/closeLabel") + lang.suffix + " Text.text"), lang.close);
}

INSTANTIATE_TEST_SUITE_P(Languages, KeypadLabels,
                         ::testing::Values(KeypadLanguage{0, "EN", "Enter", "Close"},
                                           KeypadLanguage{1, "ES", "Aceptar", "Cerrar"},
                                           KeypadLanguage{2, "RU", "Ввод", "Закрыть"},
                                           KeypadLanguage{3, "PT", "Entrar", "Fechar"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

} // namespace
} // namespace locura::flow
