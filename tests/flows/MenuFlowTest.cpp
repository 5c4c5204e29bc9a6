// The main menu played through the real binary, headless at 1280x720 (the menu canvas has a
// scale of 1, so the taps land on the buttons' pixel centres, origin bottom left): every screen
// reached with a tap, a language picked, settings changed, the practice room opened through the
// background loader and released with a tap; then a second run on the same data folder finds
// the settings and the language as they were left, and the exit confirmation closes the app.
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace locura::flow {
namespace {

// Builds input scripts as text, plays them through the binary and reads the printed values back
// from its log. Tap and Back write timed press and release lines, and these are joined with print
// lines in rising time order; a tap holds finger 0 down for 0.05 s. Play runs such a script from
// the menu, and Printed and Shown pick out the answers by object and by order of printing. Runs
// within one test share its data folder, so settings saved by one run are what the next one finds,
// and the order of the runs matters.
std::string Tap(double at, int x, int y) {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f touch down 0 %d %d\n%.2f touch up 0 %d %d\n", at, x, y, at + 0.05, x, y);
    return line;
}

// Button centres on the 1280x720 screen.
constexpr int kPlay[] = {405, 490}, kSettings[] = {875, 490}, kLanguage[] = {405, 360}, kCredits[] = {875, 360},
              kExtras[] = {405, 230}, kExit[] = {640, 100}, kPlayBack[] = {640, 160}, kPortugues[] = {875, 260},
              kLanguageBack[] = {640, 110}, kCreditsBack[] = {405, 110}, kExtrasBack[] = {640, 160},
              kExitYes[] = {405, 300}, kExitNo[] = {875, 300}, kTabSound[] = {230, 650}, kTabPicture[] = {640, 650},
              kTabControls[] = {1050, 650}, kFirstToggle[] = {700, 510}, kThirdToggle[] = {700, 290},
              kSettingsBack[] = {230, 60}, kPractice[] = {640, 380}, kTabComfort[] = {1050, 60},
              kFourthToggle[] = {700, 180};
// The comfort tab's slider rows (head bob, camera shake, film noise), same span as the first.
constexpr int kSecondSliderY = 400, kThirdSliderY = 290;
// The first slider row spans x 630..1230 at y 510.
constexpr int kSliderY = 510;
// Turns a place along the slider row, from 0 to 1, into a pixel column: 0.25 gives 630 + 150 = 780
// and 0.8 gives 1110.
int SliderX(double fraction) { return static_cast<int>(630 + 600 * fraction); }

// Takes a reference to an array of exactly two ints, so a button constant can be passed whole and
// an array of another length does not compile.
std::string Tap(double at, const int (&xy)[2]) { return Tap(at, xy[0], xy[1]); }

class MenuFlow : public FlowTest {
protected:
    // Uses the test's own data folder each time, so a second call in the same test sees the
    // settings the first one saved. The screen size must stay 1280x720 for the button constants to
    // hit.
    FlowResult Play(const std::string& name, const std::string& script) const {
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--screen", "1280x720",
                    "--scene", "Menu", "--script", WriteFile(name, script)});
    }
    /// The printed value of `what` ("id Component field") at each print, as JSON.
    static std::vector<nlohmann::json> Printed(const FlowResult& r, const std::string& what) {
        std::vector<nlohmann::json> out;
        // The script names a value with spaces but the log joins component and field with a dot,
        // so "playMenu SceneObject active" is looked up as "print playMenu SceneObject.active = ".
        // Both spaces must be present in `what`.
        const std::string prefix = "print " + what.substr(0, what.find(' ')) + " ";
        std::string component = what.substr(what.find(' ') + 1);
        component[component.find(' ')] = '.';
        for (const std::string& text : r.Texts(prefix + component + " = "))
            out.push_back(nlohmann::json::parse(text.substr(text.find(" = ") + 3)));
        // The values keep the order of the prints, which is what the index passed to Shown counts
        // on.
        return out;
    }
    // A missing file gives an empty string, which the JSON parser then rejects with an exception.
    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // `index` picks the print when a script asks for the same object more than once, counting from
    // 0. A printed false and a print that never came both give false.
    static bool Shown(const FlowResult& r, const std::string& id, size_t index = 0) {
        auto values = Printed(r, id + " SceneObject active");
        return index < values.size() && values[index] == true;
    }
};

TEST_F(MenuFlow, EveryScreenIsReachedAndTheSettingsHoldAcrossARestart) {
    // Input starts at 1.1 s, once the fade is over. Most prints come about 0.15 s after the tap
    // they check, which leaves 0.1 s after the finger lifts for the screen to change.
    std::string first = "# the menu fades in for 1 s\n";
    first += Tap(1.1, kPlay) + "1.30 print playMenu SceneObject active\n1.31 print mainList SceneObject active\n";
    first += Tap(1.4, kPlayBack) + Tap(1.6, kLanguage) + "1.75 print idiomaMenu SceneObject active\n";
    first += Tap(1.8, kPortugues) + "1.95 print newGameLabelPT SceneObject active\n";
    first += Tap(2.0, kLanguageBack) + Tap(2.2, kCredits);
    first += "2.35 print creditsPanel SceneObject active\n2.36 print title SceneObject active\n";
    first += Tap(2.4, kCreditsBack) + Tap(2.6, kExtras) + "2.75 print extrasMenu SceneObject active\n";
    first += Tap(2.8, kExtrasBack) + Tap(3.0, kExit) + "3.15 print exitMenu SceneObject active\n";
    first += Tap(3.2, kExitNo) + "3.35 print exitMenu SceneObject active\n";
    // The first of two prints of PanelGame: it shows here as the tab the settings open on, and the
    // second print, after the picture tab is tapped, must find it hidden.
    first += Tap(3.4, kSettings) + "3.55 print settingsMenu SceneObject active\n3.56 print PanelGame SceneObject active\n";
    first += Tap(3.6, kTabPicture) + "3.75 print PanelVideo SceneObject active\n3.76 print PanelGame SceneObject active\n";
    first += Tap(3.8, kFirstToggle) + "3.95 print shadowsCheck SceneObject active\n";
    // The tabs share the same toggle and slider positions, so the tab has to be tapped before its
    // rows. Here the third toggle inverts the vertical look and the first slider sets the
    // horizontal sensitivity.
    first += Tap(4.0, kTabControls) + Tap(4.2, kThirdToggle) + Tap(4.4, SliderX(0.8), kSliderY);
    first += Tap(4.6, kTabSound) + Tap(4.8, SliderX(0.25), kSliderY);
    // Read while the settings are still open. The second reading waits 1.5 s after the back tap,
    // because the camera needs time to travel home although the panel hides sooner.
    first += "5.00 print camera Transform position\n";
    first += Tap(5.1, kSettingsBack) + "5.25 print settingsMenu SceneObject active\n";
    first += "6.60 print camera Transform position\n";
    first += Tap(6.7, kExtras) + Tap(6.9, kPractice);
    first += "7.20 print loadPrompt Text text\n7.21 print canvas SceneObject active\n";
    // The tap lands away from the button centres listed above, to show that the loader's prompt
    // takes a touch elsewhere on the screen.
    first += Tap(7.5, 100, 650);
    // These objects belong to the practice room, so they can be printed only after the tap at 7.5
    // s has let it open.
    first += "8.00 print player/lamp Light shadows\n8.01 print player CameraLook m_InvertY\n";
    first += "8.02 print player CameraLook m_Sensitivity\n8.50 quit\n";

    FlowResult r = Play("first.script", first);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
    for (const char* screen : {"playMenu", "idiomaMenu", "creditsPanel", "extrasMenu", "settingsMenu", "PanelGame",
                               "PanelVideo"})
        EXPECT_TRUE(Shown(r, screen)) << screen << " reached\n" << r.out;
    EXPECT_FALSE(Shown(r, "mainList")) << "the play screen replaces the main list";
    EXPECT_TRUE(Shown(r, "newGameLabelPT")) << "a language button switches the menu's labels at once";
    EXPECT_FALSE(Shown(r, "title")) << "the credits hide the title";
    EXPECT_TRUE(Shown(r, "exitMenu", 0));
    EXPECT_FALSE(Shown(r, "exitMenu", 1)) << "no, stay";
    EXPECT_FALSE(Shown(r, "PanelGame", 1)) << "one tab at a time";
    EXPECT_FALSE(Shown(r, "shadowsCheck")) << "shadows switched off";
    EXPECT_FALSE(Shown(r, "settingsMenu", 1)) << "back from the settings";
    const auto camera = Printed(r, "camera Transform position");
    ASSERT_EQ(camera.size(), 2u) << r.out;
    // Depth tells the camera's two places apart: beyond 2.5 while the settings are open, -1 at the
    // main menu.
    EXPECT_GT(camera[0][2].get<float>(), 2.5f) << "the camera went to its second place";
    EXPECT_NEAR(camera[1][2].get<float>(), -1.0f, 0.01f) << "and came back";
    EXPECT_EQ(Printed(r, "loadPrompt Text text"), std::vector<nlohmann::json>{"Toque na tela ou pressione E para continuar"});
    EXPECT_FALSE(Shown(r, "canvas")) << "the menu hides while the loader runs";
    // The full list is compared, so a scene loaded twice or one in between would fail too.
    EXPECT_EQ(r.Texts("Scene loaded: "), (std::vector<std::string>{"Scene loaded: Menu", "Scene loaded: TestRoom"}))
        << "a tap anywhere released the practice room";
    EXPECT_EQ(Printed(r, "player/lamp Light shadows"), std::vector<nlohmann::json>{"None"});
    EXPECT_EQ(Printed(r, "player CameraLook m_InvertY"), std::vector<nlohmann::json>{true});
    const auto sensitivity = Printed(r, "player CameraLook m_Sensitivity");
    ASSERT_EQ(sensitivity.size(), 1u) << r.out;
    EXPECT_NEAR(sensitivity[0][0].get<float>(), 10 * 2.05f, 0.2f) << "the player's own 10 times the factor set";
    // The vertical value stays at 8, so the slider changed the horizontal one alone.
    EXPECT_NEAR(sensitivity[0][1].get<float>(), 8, 0.001f);

    // Nothing is changed in this run before the prints, so the values must come from the data
    // folder.
    std::string second = Tap(1.1, kSettings) + "1.25 print shadowsCheck SceneObject active\n";
    second += "1.26 print musicSlider Slider value\n1.27 print newGameLabelPT SceneObject active\n";
    second += Tap(1.3, kTabControls) + "1.45 print invertedCheck SceneObject active\n1.46 print xSlider Slider value\n";
    // The script has no quit line. The print at 9 s is a sentinel: it appears only if the app is
    // still running long after the yes tap.
    second += Tap(1.5, kSettingsBack) + Tap(3.0, kExit) + Tap(3.2, kExitYes) + "9.00 print title SceneObject active\n";
    FlowResult again = Play("second.script", second);
    ASSERT_EQ(again.exitCode, 0) << again.err << again.out;
    EXPECT_EQ(again.Count("ERROR", ""), 0) << again.out;
    EXPECT_FALSE(Shown(again, "shadowsCheck")) << again.out;
    EXPECT_TRUE(Shown(again, "invertedCheck"));
    EXPECT_TRUE(Shown(again, "newGameLabelPT")) << "the language too";
    const auto music = Printed(again, "musicSlider Slider value");
    const auto x = Printed(again, "xSlider Slider value");
    ASSERT_EQ(music.size(), 1u);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_NEAR(music[0].get<float>(), 0.25f, 0.02f);
    EXPECT_NEAR(x[0].get<float>(), 2.05f, 0.05f);
    EXPECT_TRUE(Printed(again, "title SceneObject active").empty()) << "yes, leave: the app closed before 9 s";
}

// One walk through the test room at 1920x1080, sprinting, printing the camera's place and view.
std::string WalkAndSprint(int stickX, int sprintX) {
    char text[512];
    // Finger 0 presses the joystick and drags it 150 pixels up to walk forward, while finger 1
    // holds the sprint button. Neither is lifted, so the player keeps sprinting until the script
    // quits.
    std::snprintf(text, sizeof text,
                  "0.50 touch down 0 %d 260\n0.52 touch move 0 %d 410\n0.60 touch down 1 %d 160\n", stickX, stickX,
                  sprintX);
    std::string script = text;
    // Eight samples from 1.00 to 1.49 s catch the head at different points of its sway, where a
    // single one could not show movement.
    for (int i = 0; i < 8; ++i) {
        std::snprintf(text, sizeof text, "%.2f print player/camera Transform localPosition\n", 1.0 + 0.07 * i);
        script += text;
    }
    return script + "1.80 print player/camera Camera fieldOfView\n2.00 print player Transform position\n2.10 quit\n";
}

// Comfort settings chosen with taps in the menu hold in the level: the walk's sway gone, the
// view no wider while sprinting, the joystick on the right and the buttons on the left.
TEST_F(MenuFlow, ComfortSettingsChosenInTheMenuReachTheLevel) {
    // Starts in the test room instead of the menu, so it calls Run directly. It shares the data
    // folder with Play, which is how the chosen settings reach the second walk.
    auto walk = [this](const std::string& name, int stickX, int sprintX) {
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                    "TestRoom", "--script", WriteFile(name, WalkAndSprint(stickX, sprintX))});
    };
    // This walk has to come before the menu run, while the data folder still has no chosen
    // settings, to give the default behaviour to compare with.
    FlowResult before = walk("before.script", 260, 1500);
    ASSERT_EQ(before.exitCode, 0) << before.err << before.out;

    std::string menu = Tap(1.1, kSettings) + Tap(2.5, kTabComfort) + "2.65 print PanelComfort SceneObject active\n";
    // The three rows are set to 0, 0.5 and 0, which are the columns 630, 930 and 630.
    menu += Tap(2.7, SliderX(0), kSliderY) + Tap(2.9, SliderX(0.5), kSecondSliderY) + Tap(3.1, SliderX(0), kThirdSliderY);
    // The same position is tapped on two tabs: on the comfort tab it turns off the wider view, on
    // the controls tab it turns on the left-handed layout.
    menu += Tap(3.3, kFourthToggle) + Tap(3.5, kTabControls) + Tap(3.7, kFourthToggle);
    menu += "3.90 print fovKickCheck SceneObject active\n3.91 print leftHandedCheck SceneObject active\n4.50 quit\n";
    FlowResult chosen = Play("comfort.script", menu);
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err << chosen.out;
    EXPECT_EQ(chosen.Count("ERROR", ""), 0) << chosen.out;
    EXPECT_TRUE(Shown(chosen, "PanelComfort")) << chosen.out;
    EXPECT_FALSE(Shown(chosen, "fovKickCheck"));
    EXPECT_TRUE(Shown(chosen, "leftHandedCheck"));
    // Checks the saved file itself: sliders are stored under "float" as fractions, toggles under
    // "int" as 0 or 1.
    const nlohmann::json prefs = nlohmann::json::parse(ReadText(dataDir / "prefs.json"));
    EXPECT_NEAR(prefs["float"]["HeadBob"].get<float>(), 0, 0.01f) << prefs;
    EXPECT_NEAR(prefs["float"]["CameraShake"].get<float>(), 0.5f, 0.02f) << prefs;
    EXPECT_NEAR(prefs["float"]["FilmNoise"].get<float>(), 0, 0.01f) << prefs;
    EXPECT_EQ(prefs["int"]["FovKick"], 0);
    EXPECT_EQ(prefs["int"]["LeftHanded"], 1);

    // Mirroring turns column 260 into 1660 and 1500 into 420. With the old columns the touches
    // would miss the moved controls.
    FlowResult after = walk("after.script", 1920 - 260, 1920 - 1500);  // the mirrored joystick and sprint button
    ASSERT_EQ(after.exitCode, 0) << after.err << after.out;
    auto heights = [](const FlowResult& r) {
        std::vector<float> out;
        for (const nlohmann::json& p : Printed(r, "player/camera Transform localPosition")) out.push_back(p[1]);
        return out;
    };
    const std::vector<float> swaying = heights(before), still = heights(after);
    ASSERT_EQ(swaying.size(), 8u) << before.out;
    EXPECT_NE(*std::min_element(swaying.begin(), swaying.end()), *std::max_element(swaying.begin(), swaying.end()))
        << "the head bobs by default";
    // Compared exactly, without a margin: at 0 the sway must add nothing to the camera's height of
    // 1.7.
    EXPECT_EQ(still, std::vector<float>(8, 1.7f)) << "and not at all at 0 %";
    EXPECT_GT(Printed(before, "player/camera Camera fieldOfView").at(0).get<float>(), 61) << "sprinting widens the view";
    EXPECT_EQ(Printed(after, "player/camera Camera fieldOfView").at(0).get<float>(), 60) << "not with the kick off";
    // A player who never moved would also have a still head and an unwidened view, so both walks
    // must show real progress.
    for (const FlowResult* r : {&before, &after})
        EXPECT_GT(Printed(*r, "player Transform position").at(0)[2].get<float>(), -11.5f) << "the player walked\n" << r->out;
}

std::string Back(double at) {
    char line[64];
    std::snprintf(line, sizeof line, "%.2f key down Escape\n%.2f key up Escape\n", at, at + 0.02);
    return line;
}

// The system back button (Escape) goes back one screen, as each screen's own back button does,
// and from the top menu asks before the app closes.
TEST_F(MenuFlow, BackGoesOneScreenBackAndAsksBeforeLeaving) {
    std::string script = Tap(1.1, kSettings) + "1.30 print settingsMenu SceneObject active\n";
    // The camera is read 1.5 s after back, when its return has had time to finish.
    script += Back(1.5) + "1.60 print settingsMenu SceneObject active\n3.00 print camera Transform position\n";
    script += Tap(3.0, kPlay) + "3.15 print playMenu SceneObject active\n";
    script += Back(3.2) + "3.30 print playMenu SceneObject active\n3.31 print mainList SceneObject active\n";
    // The main list is already showing at this point, so back has no screen to leave and opens the
    // exit question instead.
    script += Back(3.5) + "3.60 print exitMenu SceneObject active\n";
    script += Back(3.8) + "3.90 print exitMenu SceneObject active\n3.91 print mainList SceneObject active\n";
    // Back closed the question at 3.8 s, so this one opens it again, giving the third print of
    // exitMenu (index 2) and a yes button to tap.
    script += Back(4.0) + "4.10 print exitMenu SceneObject active\n";
    script += Tap(4.2, kExitYes) + "9.00 print title SceneObject active\n";
    FlowResult r = Play("back.script", script);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_TRUE(Shown(r, "settingsMenu", 0)) << r.out;
    EXPECT_FALSE(Shown(r, "settingsMenu", 1)) << "back leaves the settings";
    const auto camera = Printed(r, "camera Transform position");
    ASSERT_EQ(camera.size(), 1u) << r.out;
    EXPECT_NEAR(camera[0][2].get<float>(), -1.0f, 0.01f) << "and the camera turns back";
    EXPECT_TRUE(Shown(r, "playMenu", 0));
    EXPECT_FALSE(Shown(r, "playMenu", 1)) << "back leaves the play screen";
    EXPECT_TRUE(Shown(r, "mainList", 0));
    EXPECT_TRUE(Shown(r, "exitMenu", 0)) << "back on the top menu asks";
    EXPECT_FALSE(Shown(r, "exitMenu", 1)) << "back on the question stays";
    EXPECT_TRUE(Shown(r, "mainList", 1));
    EXPECT_TRUE(Shown(r, "exitMenu", 2));
    // Five backs were sent, two of them on the top menu, yet just one quit may be logged.
    EXPECT_EQ(r.Count("INFO", "Quit requested"), 1) << "the app closes only on yes";
    EXPECT_TRUE(Printed(r, "title SceneObject active").empty());
}

// Back on the brightness screen closes it as its own button does, and the next back leaves the settings.
TEST_F(MenuFlow, BackClosesTheBrightnessScreenFirst) {
    // The last tap opens the brightness screen from the picture tab. The two backs that follow
    // must each close one layer, so settingsMenu is printed after each of them.
    std::string script = Tap(1.1, kSettings) + Tap(2.5, kTabPicture) + Tap(2.7, 1040, 510);
    script += "2.90 print brillo SceneObject active\n" + Back(3.0) + "3.10 print brillo SceneObject active\n";
    script += "3.11 print settingsMenu SceneObject active\n" + Back(3.5) + "3.60 print settingsMenu SceneObject active\n4 quit\n";
    FlowResult r = Play("brightness.script", script);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_TRUE(Shown(r, "brillo", 0)) << r.out;
    EXPECT_FALSE(Shown(r, "brillo", 1));
    EXPECT_TRUE(Shown(r, "settingsMenu", 0));
    EXPECT_FALSE(Shown(r, "settingsMenu", 1));
}

} // namespace
} // namespace locura::flow
