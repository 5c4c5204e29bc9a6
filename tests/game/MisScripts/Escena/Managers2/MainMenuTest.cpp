/*
 * Drives the menu's components by clicking buttons or calling their methods, then checks the
 * active scene, the save file, the preference store and the log. The fixture loads the Menu scene
 * first, and each test adds the components it needs. A scene change runs through a timed fade, so
 * tests step until the new scene is active and measure from the log line that announced the
 * change. The save file and the preferences are separate stores: a new game resets the first, and
 * a version change wipes the second.
 */
#include "engine/app/OpenUrl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/MisScripts/Escena/Managers2/BotonContinuar.h"
#include "game/MisScripts/Escena/Managers2/BotonNewGame.h"
#include "game/MisScripts/Escena/Managers2/CreditsList.h"
#include "game/MisScripts/Escena/Managers2/MenuScript.h"
#include "game/MisScripts/Escena/Managers2/OpenPlayStoreButton.h"
#include "game/MisScripts/Escena/Managers2/SaveAyuda.h"
#include "game/MisScripts/Escena/Managers2/VersionChecker.h"
#include "game/MisScripts/Pausa.h"
#include "tests/game/MisScripts/FlowFixture.h"

namespace locura::test {
namespace {

class MainMenu : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        Load("Menu");
    }
    template <class T>
    T* MakeButton(const std::string& name, bool withButton = true) {
        SceneObject* o = Make(name);
        // Image and Button go on before the tested component, so that it can find the Button when
        // it starts. Passing false leaves them out for the error test.
        if (withButton) {
            o->AddComponent<Image>();
            o->AddComponent<Button>();
        }
        return o->AddComponent<T>();
    }
};

TEST_F(MainMenu, ContinueFadesIntoTheSavedSceneAndPlacesThePlayerThere) {
    WriteText(SaveFile(), R"({"posX":4,"posY":0.5,"posZ":-2,"nombreEscena":"Quelva","idioma":1})");
    auto* boton = MakeButton<BotonContinuar>("Continuar");
    // The component looks up its Button during the first frame, so a click before this step would
    // do nothing.
    StepFrames(1);
    ASSERT_NE(boton->boton.Get(), nullptr);
    boton->boton->Click();
    EXPECT_TRUE(log.Contains("Cambiando a la escena: Quelva"));
    // Timed from the log line that starts the fade, so the frames before the click do not count
    // towards the 2.3 seconds.
    EXPECT_NEAR(StepUntilScene("Quelva") - ClockOf("Cambiando a la escena: Quelva"), 2.3, 0.02);
    EXPECT_EQ(MiGameManager::ObtenerPosicionGuardada(), glm::vec3(4, 0.5f, -2));
}

TEST_F(MainMenu, ContinueWithASavedSceneThatIsEmptyOrGoneStaysOnTheMenuWithAnError) {
    // An empty name and a name that no scene has are two separate ways for the save to be
    // unusable, and both must be refused.
    for (const char* scene : {"", "Nowhere"}) {
        log.Clear();
        WriteText(SaveFile(), std::string(R"({"posX":4,"posY":0,"posZ":1,"nombreEscena":")") + scene + R"(","idioma":0})");
        auto* boton = MakeButton<BotonContinuar>("Continuar");
        StepFrames(1);
        boton->ContinuarJuego();
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("MiGameManager: la escena guardada \"") + scene + "\" no está en el juego"), 1)
            << log.Dump();
        EXPECT_FALSE(log.Contains("Cambiando a la escena")) << "no fade into a black screen";
        EXPECT_EQ(Player()->GetTransform().Position(), glm::vec3(0)) << "the menu's player is not moved either";
        // The file holds 4, 0, 1, so a zero here shows that the scene is checked before the
        // position is taken over.
        EXPECT_EQ(MiGameManager::ObtenerPosicionGuardada(), glm::vec3(0));
        // Three seconds outlast the 2.3 seconds of a scene change, so one that had started would
        // show in the active scene.
        StepSeconds(3);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
        EXPECT_EQ(ScreenFade::Instance()->isFading, false);
    }
}

TEST_F(MainMenu, NewGameKeepsTheLanguageAndCrossedTriggersAndFadesToItsScene) {
    WriteText(SaveFile(), R"({"posX":4,"posY":0.5,"posZ":-2,"nombreEscena":"Quelva","idioma":3})");
    // This mark lives in the preferences and not in the save file, so resetting the save must
    // leave it alone.
    Prefs::SetInt("SaveTriggerActivated", 1);
    auto* boton = MakeButton<BotonNewGame>("NuevaPartida");
    boton->sceneName = "TestRoom";
    StepFrames(1);
    boton->GetComponent<Button>()->Click();
    // Of the old save only the language, 3, is carried over.
    EXPECT_EQ(SaveBytes(), R"({"posX":0,"posY":0,"posZ":0,"nombreEscena":"","idioma":3})");
    EXPECT_EQ(Prefs::GetInt("SaveTriggerActivated"), 1);
    EXPECT_NEAR(StepUntilScene("TestRoom") - ClockOf("Cambiando a la escena: TestRoom"), 2.3, 0.02);
    EXPECT_FALSE(MiGameManager::ExisteAlgunaEscenaGuardada()) << "continue is hidden on the next visit";
}

TEST_F(MainMenu, NewGameIntoASceneThatIsNotInTheGameLosesNothing) {
    const std::string saved = R"({"posX":4,"posY":0.5,"posZ":-2,"nombreEscena":"Quelva","idioma":1})";
    for (const char* scene : {"", "Nowhere"}) {
        // Written anew for each scene name, so the second pass does not depend on what the first
        // left in the file.
        WriteText(SaveFile(), saved);
        auto* boton = MakeButton<BotonNewGame>("NuevaPartida");
        boton->sceneName = scene;
        StepFrames(1);
        log.Clear();
        boton->NuevoJuego();
        EXPECT_EQ(SaveBytes(), saved) << "the save is checked before it is reset";
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("BotonNewGame: la escena \"") + scene + "\" no está en el juego"), 1)
            << log.Dump();
        EXPECT_FALSE(log.Contains("Cambiando a la escena"));
    }
}

TEST_F(MainMenu, ButtonsWithoutAButtonComponentSayWhichAndStayInert) {
    MakeButton<BotonContinuar>("SinBotonC", false);
    MakeButton<BotonNewGame>("SinBotonN", false);
    MakeButton<OpenPlayStoreButton>("SinBotonT", false);
    // The errors counted below therefore come from the frames that follow and not from adding the
    // components.
    log.Clear();
    // The second frame shows that each error is said once and not repeated per frame.
    StepFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "BotonContinuar: no se encontró el componente Button en el objeto \"SinBotonC\""), 1)
        << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error, "BotonNewGame: no se encontró el componente Button en el objeto \"SinBotonN\""), 1);
    EXPECT_EQ(log.Lines().size(), 2u) << "the store button says nothing: " << log.Dump();
}

TEST_F(MainMenu, ContinueIsShownOnlyWhenTheFileNamesAScene) {
    // A null file means that no save file is written at all.
    struct Case {
        const char* file;
        bool shown;
    };
    const Case cases[] = {{nullptr, false}, {R"({"nombreEscena":""})", false}, {R"({"idioma":2})", false},
                          {R"({"nombreEscena":"Quelva"})", true}, {"{broken", false}};
    for (const Case& c : cases) {
        std::filesystem::remove(SaveFile());
        if (c.file) WriteText(SaveFile(), c.file);
        // Loading again clears away the objects made for the previous case.
        Load("Menu");
        SceneObject* continuar = Make("Continuar");
        // The button starts in the opposite state, so MenuScript has to act in every case, showing
        // it as well as hiding it.
        continuar->SetActive(!c.shown);
        Make("Menu")->AddComponent<MenuScript>()->botonContinuar = continuar;
        StepFrames(1);
        EXPECT_EQ(continuar->ActiveSelf(), c.shown) << (c.file ? c.file : "no file");
    }
    Make("MenuSinBoton")->AddComponent<MenuScript>();
    StepFrames(1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "falta botonContinuar"), 1);
}

TEST_F(MainMenu, StoreAndMakerButtonsOpenTheirAddressesAndRefuseOthers) {
    std::vector<std::string> opened;
    // Addresses are recorded instead of opened. The lambda refers to the local list, so the opener
    // has to be taken out again before the test returns.
    app::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto* store = MakeButton<OpenPlayStoreButton>("Tienda");
    auto* menu = Make("Menu")->AddComponent<MenuScript>();
    StepFrames(1);
    store->GetComponent<Button>()->Click();
    menu->makerURL = "https://example.org/maker";
    menu->OpenURL();
    store->playStoreURL = "file:///sdcard/secret";
    store->OpenPlayStore();
    app::SetUrlOpener(nullptr);
    // The store address is taken from a default-made component, so a new default needs no change
    // here. The refused address must not have reached the opener.
    EXPECT_EQ(opened, (std::vector<std::string>{OpenPlayStoreButton().playStoreURL, "https://example.org/maker"}));
    EXPECT_EQ(log.Count(LogLevel::Warn, "OpenURL refused \"file:///sdcard/secret\""), 1) << log.Dump();
}

class Versions : public MainMenu {
protected:
    /// A start of the game with `version`: the store as storage has it, then the checker's first frame.
    void Start(const std::string& version) {
        // Values that were set but not saved are lost here, as in a real restart. That is why the
        // test calls Prefs::Save before a start that should see its values.
        Prefs::ResetForTests();
        Load("Menu");
        log.Clear();
        Make("Version")->AddComponent<VersionChecker>()->currentVersion = version;
        StepFrames(1);
    }
};

TEST_F(Versions, AChangeWipesTheWholeStoreOnceAndIsStoredAtOnce) {
    Prefs::SetInt("SaveTriggerActivated", 1);
    Prefs::SetFloat("MusicVolume", 0.25f);
    Prefs::Save();
    WriteText(SaveFile(), R"({"posX":1,"posY":2,"posZ":3,"nombreEscena":"Quelva","idioma":2})");

    Start("1.0");
    EXPECT_TRUE(log.Contains("Se ha detectado una actualización."));
    EXPECT_TRUE(log.Contains("Datos de partidas previas borrados."));
    EXPECT_FALSE(Prefs::HasKey("SaveTriggerActivated"));
    EXPECT_FALSE(Prefs::HasKey("MusicVolume"));
    // Read from disk and compared whole: the version is the only entry left, and the checker has
    // already written it without a call to Save from the test.
    EXPECT_EQ(PrefsBytes(), R"({"float":{},"format":"locura-prefs/1","int":{},"string":{"PreviousVersion":"1.0"}})")
        << "flushed now: a phone may kill the app before a clean exit";
    EXPECT_EQ(SaveBytes(), R"({"posX":1,"posY":2,"posZ":3,"nombreEscena":"Quelva","idioma":2})") << "the save file stays";

    Prefs::SetInt("SaveTriggerActivated", 1);
    Prefs::Save();
    Start("1.0");
    EXPECT_TRUE(log.Contains("No se ha detectado una actualización. La versión actual es la más reciente."));
    EXPECT_FALSE(log.Contains("borrados"));
    EXPECT_EQ(Prefs::GetInt("SaveTriggerActivated"), 1) << "the same build wipes nothing";

    // The stored version is 1.0, so 1.1 differs and wipes the store. The start after it finds 1.1
    // already stored and wipes nothing.
    Start("1.1");
    EXPECT_TRUE(log.Contains("Datos de partidas previas borrados."));
    EXPECT_EQ(Prefs::GetString("PreviousVersion"), "1.1");
    Start("1.1");
    EXPECT_FALSE(log.Contains("borrados")) << "exactly once per update";
}

TEST_F(MainMenu, BackToMenuFadesOnceWhateverThePresses) {
    Load("GameOver");
    auto* ayuda = Make("Volver")->AddComponent<SaveAyuda>();
    ayuda->PresionaBackToMenu();
    // One second falls within the 2.3 seconds of the change, so the second press comes while the
    // fade is still running.
    StepSeconds(1);
    ayuda->PresionaBackToMenu();
    EXPECT_EQ(log.Count(LogLevel::Info, "volviendo al menu"), 1);
    EXPECT_EQ(log.Count("Cambiando a la escena: Menu"), 1);
    EXPECT_NEAR(StepUntilScene("Menu") - ClockOf("Cambiando a la escena: Menu"), 2.3, 0.02);
}

TEST_F(MainMenu, WithoutAFadeOverlayEachSceneChangeSaysWhoCouldNotChange) {
    // Has a player but no ScreenFade, unlike the scenes that the other tests change between.
    AddScene("SinFundido", [](World& w, Scene& s) { w.CreateStagedObject(s, "Player")->SetTag("Player"); });
    Load("SinFundido");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"SaveAyuda", [this] { Make("Volver")->AddComponent<SaveAyuda>()->PresionaBackToMenu(); }},
        {"Pausa", [this] { Make("HUD")->AddComponent<Pausa>()->ReturnToMenu(); }},
        {"BotonNewGame",
         [this] {
             auto* boton = MakeButton<BotonNewGame>("Nueva");
             // This scene is in the game, so the missing overlay is the only reason for the
             // refusal.
             boton->sceneName = "TestRoom";
             boton->NuevoJuego();
         }},
    };
    for (const auto& [who, change] : cases) {
        log.Clear();
        change();
        // The text stops before the name of the target scene, which differs from case to case.
        EXPECT_EQ(log.Count(LogLevel::Error, std::string(who) + ": no hay ScreenFade en la escena para cambiar a "), 1)
            << log.Dump();
    }
    StepSeconds(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "SinFundido");
}

TEST_F(MainMenu, CreditsAreTwoLineBreaksThenOneNamePerLine) {
    struct Case {
        std::vector<std::string> names;
        const char* text;
    };
    // Each name ends with its own line break, the last one included, and an empty list leaves just
    // the two leading breaks. The third row checks that letters outside ASCII pass through
    // unchanged.
    const Case cases[] = {{{"A", "B"}, "\n\nA\nB\n"}, {{}, "\n\n"}, {{"Лиза", "João"}, "\n\nЛиза\nJoão\n"}};
    for (const Case& c : cases) {
        SceneObject* o = Make("Creditos");
        auto* text = o->AddComponent<Text>();
        auto* credits = o->AddComponent<CreditsList>();
        credits->creditsText = text;
        credits->artistNames = c.names;
        StepFrames(1);
        EXPECT_EQ(text->text, c.text);
    }
}

} // namespace
} // namespace locura::test
