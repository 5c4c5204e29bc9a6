#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menu/ThemedUIElement.h"
#include "game/menu/UIMenuManager.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/game/MisScripts/FlowFixture.h"

#include <array>

namespace locura::test {
namespace {

// One cell of the expected-result table. K means the operation must leave the screen's active flag
// as it found it, which is different from forcing it either way.
enum S { K, On, Off };  // keep, shown, hidden

// Holds raw pointers into the scene that is loaded now. After another Load they must be set again
// with BuildMenu before use.
class MenuScreens : public FlowFixture {
protected:
    UIMenuManager* menu = nullptr;
    // The index is the screen's identity throughout: the columns of the operation table follow
    // this order, and tests pick screens by number, such as 3 for play and 7 for extras.
    std::array<SceneObject*, 8> screens{};  // title, main, first, play, exit, language, credits, extras
    SceneObject* canvas = nullptr;
    SceneObject* loading = nullptr;
    Slider* bar = nullptr;
    Text* prompt = nullptr;

    // The scene has to be loaded before the objects are made, so that they belong to "Menu".
    void SetUp() override {
        FlowFixture::SetUp();
        Load("Menu");
        BuildMenu();
    }
    /// A manager with every screen, the canvas and the loader's pieces, in the loaded "Menu".
    void BuildMenu() {
        SceneObject* camera = Make("MenuCamera");
        menu = camera->AddComponent<UIMenuManager>();
        const char* names[] = {"Titulo", "Lista", "Primero", "Jugar", "Salir", "Idioma", "Creditos", "Extras"};
        for (size_t i = 0; i < screens.size(); ++i) screens[i] = Make(names[i]);
        // Parallel to the names above and to the comment on screens: entry i must be the reference
        // that shows screen i. Reordering one list without the others would wire a screen to the
        // wrong column.
        UIMenuManager::ObjectRef* fields[] = {&menu->elTitulo,  &menu->mainMenu,   &menu->firstMenu,   &menu->playMenu,
                                              &menu->exitMenu,  &menu->idiomaMenu, &menu->creditsMenu, &menu->extrasMenu};
        for (size_t i = 0; i < screens.size(); ++i) fields[i]->Reset(screens[i]);
        canvas = Make("Canvas");
        menu->mainCanvas.Reset(canvas);
        loading = Make("Cargando");
        // Starts hidden so that a later active flag proves that LoadScene showed it.
        loading->SetActive(false);
        menu->loadingMenu.Reset(loading);
        SceneObject* barObject = Make("Barra");
        barObject->AddComponent<RectTransform>();
        bar = barObject->AddComponent<Slider>();
        menu->loadingBar.Reset(bar);
        prompt = Make("Aviso")->AddComponent<Text>();
        menu->loadPromptText.Reset(prompt);
        // Lower case on purpose for the checks below: the prompt is expected to read "E", and the
        // key event that releases the load is named "E" too.
        menu->userPromptKey = "e";
    }

    void SetAll(bool active) {
        for (SceneObject* s : screens) s->SetActive(active);
    }
    // Queues press and release together at one point. Nothing reacts until the next stepped frame,
    // so callers step after it.
    static void Tap() {
        InputEvent down;
        down.kind = InputEvent::Kind::TouchDown;
        down.x = 100, down.y = 100;
        Input::QueueEvent(down);
        InputEvent up = down;
        up.kind = InputEvent::Kind::TouchUp;
        Input::QueueEvent(up);
    }
    // Queues a press with no release; the loader is expected to react to the key going down.
    static void Key(const char* name) {
        InputEvent down;
        down.kind = InputEvent::Kind::KeyDown;
        down.key = name;
        Input::QueueEvent(down);
    }
};

TEST_F(MenuScreens, EachOperationShowsAndHidesItsRowAndLeavesTheRest) {
    struct Row {
        const char* name;
        void (UIMenuManager::*op)();
        std::array<S, 8> row;
    };
    // Columns follow the order of screens. For example, AreYouSure leaves title, main and first
    // alone, hides play, shows exit, leaves language and credits, and hides extras.
    const Row rows[] = {
        {"first frame", &UIMenuManager::OnStart, {On, On, On, Off, Off, Off, Off, Off}},
        {"PlayCampaign", &UIMenuManager::PlayCampaign, {On, K, K, On, Off, Off, Off, Off}},
        {"PlayCampaignMobile", &UIMenuManager::PlayCampaignMobile, {On, Off, K, On, Off, Off, Off, Off}},
        {"ReturnMenu", &UIMenuManager::ReturnMenu, {On, On, K, Off, Off, Off, Off, Off}},
        {"AreYouSure", &UIMenuManager::AreYouSure, {K, K, K, Off, On, K, K, Off}},
        {"AreYouSureMobile", &UIMenuManager::AreYouSureMobile, {On, Off, K, Off, On, Off, Off, Off}},
        {"EligeIdioma", &UIMenuManager::EligeIdioma, {On, Off, K, Off, Off, On, Off, Off}},
        {"EligeCreditos", &UIMenuManager::EligeCreditos, {Off, Off, K, Off, Off, Off, On, Off}},
        {"ExtrasMenu", &UIMenuManager::ExtrasMenu, {On, K, K, Off, Off, K, K, On}},
        {"DisablePlayCampaign", &UIMenuManager::DisablePlayCampaign, {K, K, K, Off, K, K, K, K}},
    };
    for (const Row& r : rows) {
        // Both starting states are needed. With everything shown beforehand, K and On would look
        // the same; with everything hidden, K and Off would.
        for (bool before : {true, false}) {
            SetAll(before);
            (menu->*r.op)();
            for (size_t i = 0; i < screens.size(); ++i) {
                // A K cell expects the starting state, the others a fixed one. For PlayCampaign
                // with all hidden before, main (K) stays hidden while play (On) becomes shown.
                const bool expected = r.row[i] == K ? before : r.row[i] == On;
                EXPECT_EQ(screens[i]->ActiveSelf(), expected) << r.name << ": " << screens[i]->Name() << " (all "
                                                              << (before ? "shown" : "hidden") << " before)";
            }
        }
    }
}

TEST_F(MenuScreens, WithoutAnExtrasScreenEveryOperationSkipsIt) {
    // Clears the reference but leaves the object in the scene, still active, so a change to it
    // would show up below.
    menu->extrasMenu.Reset(nullptr);
    for (auto op : {&UIMenuManager::PlayCampaign, &UIMenuManager::ReturnMenu, &UIMenuManager::AreYouSure,
                    &UIMenuManager::EligeCreditos, &UIMenuManager::ExtrasMenu})
        (menu->*op)();
    EXPECT_TRUE(screens[7]->ActiveSelf()) << "the unset screen's object is not touched";
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << log.Dump();
}

TEST_F(MenuScreens, SettingsTabsShowTheirPanelAndMarkerOnly) {
    std::map<std::string, SceneObject*> objects;
    std::pair<UIMenuManager::ObjectRef*, const char*> fields[] = {
        {&menu->PanelControls, "PanelControls"},   {&menu->PanelVideo, "PanelVideo"},
        {&menu->PanelGame, "PanelGame"},           {&menu->PanelKeyBindings, "PanelKeyBindings"},
        {&menu->PanelMovement, "PanelMovement"},   {&menu->PanelCombat, "PanelCombat"},
        {&menu->PanelGeneral, "PanelGeneral"},     {&menu->lineGame, "lineGame"},
        {&menu->lineVideo, "lineVideo"},           {&menu->lineControls, "lineControls"},
        {&menu->lineKeyBindings, "lineKeyBindings"}, {&menu->lineMovement, "lineMovement"},
        {&menu->lineCombat, "lineCombat"},         {&menu->lineGeneral, "lineGeneral"}};
    // The assignment stores the new object under its name and yields the same pointer for Reset,
    // so the map and the manager's field refer to one object.
    for (auto& [field, name] : fields) field->Reset(objects[name] = Make(name));
    struct Tab {
        void (UIMenuManager::*op)();
        std::set<std::string> shown;
    };
    // Names listed are the ones left shown. Movement, combat and general are sub-tabs, so
    // PanelKeyBindings stays shown with them; KeyBindingsPanel opens on movement and shows two
    // markers, its own and the sub-tab's.
    const Tab tabs[] = {
        {&UIMenuManager::DisablePanels, {}},
        {&UIMenuManager::GamePanel, {"PanelGame", "lineGame"}},
        {&UIMenuManager::VideoPanel, {"PanelVideo", "lineVideo"}},
        {&UIMenuManager::ControlsPanel, {"PanelControls", "lineControls"}},
        {&UIMenuManager::MovementPanel, {"PanelKeyBindings", "PanelMovement", "lineMovement"}},
        {&UIMenuManager::CombatPanel, {"PanelKeyBindings", "PanelCombat", "lineCombat"}},
        {&UIMenuManager::GeneralPanel, {"PanelKeyBindings", "PanelGeneral", "lineGeneral"}},
        {&UIMenuManager::KeyBindingsPanel, {"PanelKeyBindings", "PanelMovement", "lineMovement", "lineKeyBindings"}},
    };
    for (const Tab& tab : tabs) {
        // Starting with everything shown makes the check catch a panel or marker that the tab
        // forgets to hide, whatever the previous tab left behind.
        for (auto& [name, o] : objects) o->SetActive(true);
        (menu->*tab.op)();
        for (auto& [name, o] : objects) EXPECT_EQ(o->ActiveSelf(), tab.shown.count(name) == 1) << name;
    }
    menu->PanelMovement.Reset(nullptr);
    menu->KeyBindingsPanel();  // a tab this build does not show is skipped
    EXPECT_TRUE(objects["PanelKeyBindings"]->ActiveSelf());
}

TEST_F(MenuScreens, TheCameraMovesBetweenItsTwoPlacesThroughAnimate) {
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    // CameraObject is left unset, so the manager has to find this animator itself when its first
    // frame runs.
    Animator* animator = menu->Object().AddComponent<Animator>();
    animator->SetControllerAsset(AssetRef{"anim/MenuCamera.controller.json"});
    const glm::vec3 first = menu->GetTransform().Position();
    StepFrames(1);
    EXPECT_EQ(menu->CameraObject.Get(), animator) << "taken from the manager's own object on the first frame";
    screens[3]->SetActive(true);
    menu->Position2();
    EXPECT_FALSE(screens[3]->ActiveSelf()) << "Position2 hides the play screen";
    EXPECT_EQ(animator->GetFloat("Animate"), 1);
    // Gives the camera time to travel before its position is read; Animate changes at once, the
    // transform does not.
    StepSeconds(1.5);
    const glm::vec3 second = menu->GetTransform().Position();
    EXPECT_GT(glm::distance(first, second), 1.0f);
    menu->Position1();
    EXPECT_EQ(animator->GetFloat("Animate"), 0);
    StepSeconds(1.5);
    // Compared with a literal position because `first` was read before the animator had run a
    // frame.
    EXPECT_LT(glm::distance(menu->GetTransform().Position(), glm::vec3(0, 1.6f, -1)), 0.01f) << "back at the first place";
    EXPECT_EQ(log.Count(LogLevel::Warn, ""), 0) << log.Dump();
}

// BuildMenu puts no Animator on the camera object, so there is nothing to find on the first frame.
// Two moves must still give a single warning.
TEST_F(MenuScreens, WithoutACameraTheMovesWarnOnce) {
    StepFrames(1);
    menu->Position2();
    menu->Position1();
    EXPECT_EQ(log.Count(LogLevel::Warn, "falta CameraObject"), 1) << log.Dump();
}

TEST_F(MenuScreens, EachSoundOperationRestartsItsOwnSource) {
    struct Case {
        void (UIMenuManager::*op)();
        // A pointer to member, so one loop can fill a different reference for each operation.
        Ref<AudioSource> UIMenuManager::*field;
    };
    const Case cases[] = {{&UIMenuManager::PlayHover, &UIMenuManager::hoverSound},
                          {&UIMenuManager::PlaySFXHover, &UIMenuManager::sliderSound},
                          {&UIMenuManager::PlaySwoosh, &UIMenuManager::swooshSound}};
    std::vector<AudioSource*> sources;
    for (const Case& c : cases) {
        AudioSource* source = Make("Sonido")->AddComponent<AudioSource>();
        // Otherwise a source could start by itself and IsPlaying would say nothing about the
        // operation.
        source->playOnAwake = false;
        // The two-second clip outlasts the half-second step, so the source is still playing when
        // the second call restarts it.
        source->clip = SineClip("tono", 2.0);
        (menu->*c.field).Reset(source);
        sources.push_back(source);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        (menu->*cases[i].op)();
        StepSeconds(0.5);
        EXPECT_TRUE(sources[i]->IsPlaying());
        EXPECT_GT(sources[i]->PlaybackTime(), 0.4f);
        (menu->*cases[i].op)();
        EXPECT_LT(sources[i]->PlaybackTime(), 0.05f) << "from the beginning again";
        // Looks at later sources only: earlier ones were started by their own turn and may still
        // be sounding.
        for (size_t j = i + 1; j < sources.size(); ++j) EXPECT_FALSE(sources[j]->IsPlaying()) << "only its own source";
    }
    menu->hoverSound.Reset(nullptr);
    menu->PlayHover();  // no source: nothing
}

TEST_F(MenuScreens, ThemesCopyTheirColourPairAndThemedElementsFollow) {
    ThemedUIData* data = Make("Tema")->AddComponent<ThemedUIData>();
    menu->themeController.Reset(data);
    SceneObject* element = Make("Boton");
    Image* image = element->AddComponent<Image>();
    auto* themedImage = element->AddComponent<ThemedUIElement>();
    themedImage->themeController.Reset(data);
    // The flags choose what an element colours: hasImage here, isText on the label, whose own
    // image must therefore keep its colour.
    themedImage->hasImage = true;
    SceneObject* label = Make("Etiqueta");
    Text* text = label->AddComponent<Text>();
    auto* themedText = label->AddComponent<ThemedUIElement>();
    themedText->themeController.Reset(data);
    themedText->isText = true;
    text->color = glm::vec4(0.5f);
    label->AddComponent<Image>()->color = glm::vec4(0.25f);  // not coloured: isText only

    struct Case {
        UIMenuManager::Theme theme;
        int index;
        glm::vec4 graphic;
        Color32 text;
    };
    const Case cases[] = {{UIMenuManager::Theme::custom1, 0, data->custom1Color, data->custom1TextColor},
                          {UIMenuManager::Theme::custom2, 1, data->custom2Color, data->custom2TextColor},
                          {UIMenuManager::Theme::custom3, 2, data->custom3Color, data->custom3TextColor}};
    for (const Case& c : cases) {
        menu->theme = c.theme;
        menu->SetThemeColors();
        EXPECT_EQ(menu->themeIndex, c.index);
        EXPECT_EQ(data->currentColor, c.graphic);
        EXPECT_EQ(data->textColor, c.text);
        // SetThemeColors changes the shared data; the elements copy it to their graphics when a
        // frame runs.
        StepFrames(1);
        EXPECT_EQ(image->color, c.graphic);
        // Theme text colours are bytes and Text uses floats, so a byte of 255 is expected as 1.0
        // and 51 as 0.2.
        EXPECT_EQ(text->color, glm::vec4(c.text) / 255.0f);
        EXPECT_EQ(label->GetComponent<Image>()->color, glm::vec4(0.25f));
    }

    // A value outside the enum must warn and change nothing, so the index 2 and the colours of the
    // last case remain.
    menu->theme = static_cast<UIMenuManager::Theme>(7);
    menu->SetThemeColors();
    EXPECT_EQ(log.Count(LogLevel::Warn, "Invalid theme selected."), 1);
    EXPECT_EQ(menu->themeIndex, 2);
    EXPECT_EQ(data->currentColor, data->custom3Color) << "colours unchanged";
}

TEST_F(MenuScreens, TwoPressesOnAFadeButtonGiveOneFadeAndOneLoad) {
    StepFrames(1);
    menu->CargarEscenaMenu("Menu");
    // Leaves the first fade under way when the second press comes.
    StepSeconds(1);
    menu->CargarEscenaMenu("Menu");
    StepUntilScene("Menu");
    // The target has the same name as the current scene, so the log counts are the evidence. The
    // extra seconds let a second load appear if one had been started.
    StepSeconds(3);
    EXPECT_EQ(log.Count(LogLevel::Info, "Cambiando a la escena: Menu"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Scene loaded: Menu"), 2) << "the first load of the fixture, then one";
}

TEST(MenuLoaderBar, IsTheProgressOverNinetyFivePercentClamped) {
    // The expected value is progress / 0.95 held between 0 and 1: 0.5 gives 0.526, 0.9 gives
    // 0.947, and 1 would give 1.053 but is clamped to 1.
    const std::pair<float, float> cases[] = {{0, 0}, {0.5f, 0.526f}, {0.9f, 0.947f}, {0.95f, 1}, {1, 1}, {-1, 0}};
    for (auto [progress, bar] : cases) EXPECT_NEAR(UIMenuManager::LoaderBarValue(progress), bar, 0.001f) << progress;
}

TEST_F(MenuScreens, TheLoaderHidesTheMenuAndWaitsAtNinetyPercentForATapOrTheKey) {
    for (bool byTap : {true, false}) {
        // The previous pass ended in "Quelva", so the second one needs a new menu and new
        // pointers.
        Load("Menu");
        BuildMenu();
        log.Clear();
        StepFrames(1);
        menu->LoadScene("Quelva");
        EXPECT_FALSE(canvas->ActiveSelf());
        EXPECT_TRUE(loading->ActiveSelf());
        EXPECT_EQ(prompt->text, "") << "no prompt before the load is ready";
        StepFrames(30);
        // 0.947 is 0.9 / 0.95: the load is held at ninety percent, and the bar stops just short of
        // full.
        EXPECT_NEAR(bar->Value(), 0.947f, 0.001f);
        EXPECT_EQ(prompt->text, "Tap the screen or press E to continue");
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu") << "held back until released";
        if (byTap) Tap();
        else Key("E");
        StepFrames(3);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Quelva") << (byTap ? "a tap anywhere" : "the key");
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 0) << log.Dump();
    }
}

TEST_F(MenuScreens, ThePromptSpeaksTheSavedLanguage) {
    const std::pair<MiGameManager::Idioma, const char*> cases[] = {
        {MiGameManager::Idioma::Ingles, "Tap the screen or press E to continue"},
        {MiGameManager::Idioma::Espanol, "Toca la pantalla o pulsa E para continuar"},
        {MiGameManager::Idioma::Ruso, "Коснитесь экрана или нажмите E, чтобы продолжить"},
        {MiGameManager::Idioma::Portugues, "Toque na tela ou pressione E para continuar"},
    };
    for (auto [idioma, text] : cases) {
        Load("Menu");
        BuildMenu();
        // Set before LoadScene so that the prompt is written in this language; the key's "E" is
        // the same in every translation.
        MiGameManager::CambiarIdioma(idioma);
        menu->LoadScene("Quelva");
        StepFrames(2);
        EXPECT_EQ(prompt->text, text);
    }
}

TEST_F(MenuScreens, WithoutWaitingTheLoaderReleasesAtNinetyPercent) {
    // No input is queued here, so the scene change must come from the loader itself.
    menu->waitForInput = false;
    StepFrames(1);
    menu->LoadScene("Quelva");
    EXPECT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == "Quelva"; }, 10));
}

TEST_F(MenuScreens, AFailedLoadBringsTheMenuBackWithAnError) {
    StepFrames(1);
    menu->LoadScene("Nowhere");
    StepFrames(3);
    EXPECT_TRUE(canvas->ActiveSelf());
    EXPECT_FALSE(loading->ActiveSelf());
    // The failed load must be forgotten, because a load still pending would make the next
    // LoadScene be ignored.
    EXPECT_EQ(menu->PendingLoad(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "UIMenuManager: no se pudo cargar la escena \"Nowhere\""), 1) << log.Dump();
    menu->waitForInput = false;
    menu->LoadScene("Quelva");  // the menu works again
    EXPECT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == "Quelva"; }, 10));
}

TEST_F(MenuScreens, ASecondLoadWhileOneRunsAndAnEmptyNameAreIgnored) {
    StepFrames(1);
    menu->LoadScene("");
    EXPECT_EQ(menu->PendingLoad(), nullptr);
    EXPECT_TRUE(canvas->ActiveSelf());
    // Lets the first load finish without a tap, so the test can see which scene wins.
    menu->waitForInput = false;
    menu->LoadScene("Quelva");
    StepFrames(1);
    menu->LoadScene("TestRoom");
    EXPECT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == "Quelva"; }, 10));
    // Reaching "Quelva" is not enough: a queued "TestRoom" load could still follow, so a few more
    // frames are run before the name and the log are checked.
    StepFrames(5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Quelva");
    EXPECT_EQ(log.Count(LogLevel::Info, "Scene loaded: TestRoom"), 0);
}

} // namespace
} // namespace locura::test
