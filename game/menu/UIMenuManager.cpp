/*
 * Drives the menu by switching scene objects on and off: each screen operation is one row of a
 * table, each settings tab clears the others before showing its own. The theme is copied into the
 * shared colour record, where themed elements pick it up on their next frame. A background load
 * starts in LoadScene, is advanced by OnFrame through StepLoader, and is held until the player's
 * input or the load's readiness releases it. The shared pointer `load` doubles as the sign that a
 * load is running.
 */
#include "game/menu/UIMenuManager.h"

#include "engine/anim/Animator.h"
#include "engine/app/OpenUrl.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/MisScripts/Escena/Managers2/MiGameManager.h"
#include "game/MisScripts/UI/ScreenFade.h"

#include <algorithm>
#include <array>
#include <cctype>

using namespace locura;

namespace {

// Keep leaves an object in whatever state it has, so a row can open one screen without disturbing
// others.
enum class Set { Keep, On, Off };
constexpr Set K = Set::Keep, On = Set::On, Off = Set::Off;

void Apply(UIMenuManager::ObjectRef& object, Set set) {
    if (set == Set::Keep) return;
    if (SceneObject* o = object.Get()) o->SetActive(set == Set::On);  // an empty screen is skipped
}

void Show(UIMenuManager::ObjectRef& object, bool shown) { Apply(object, shown ? On : Off); }

// Stops before playing so that a quick second hover begins the sound afresh. A null source is
// skipped, so a menu without sounds still works.
void Restart(AudioSource* source) {
    if (!source) return;
    source->Stop();
    source->Play();
}

// True only in the frame a touch begins or mouse button 0 goes down; a finger already resting on
// the screen does not count.
bool TappedThisFrame() {
    for (int i = 0; i < Input::TouchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
    return Input::GetMouseButtonDown(0);
}

// One row of the screen table: title, main list, first layer, play, exit, language, credits, extras.
void Row(UIMenuManager& menu, std::array<Set, 8> row) {
    // Entries are matched to a row's values by position alone, so reordering this list means
    // reordering the values in each call to Row.
    static constexpr std::array<UIMenuManager::ObjectRef UIMenuManager::*, 8> kScreens{
        &UIMenuManager::elTitulo,   &UIMenuManager::mainMenu,   &UIMenuManager::firstMenu,   &UIMenuManager::playMenu,
        &UIMenuManager::exitMenu,   &UIMenuManager::idiomaMenu, &UIMenuManager::creditsMenu, &UIMenuManager::extrasMenu};
    for (size_t i = 0; i < kScreens.size(); ++i) Apply(menu.*kScreens[i], row[i]);
}

} // namespace

// An Animator on the menu's own object takes precedence over the CameraObject set in the scene.
// This is the one row that touches the first layer: the others pass K for it, so it stays on once
// the menu has started.
void UIMenuManager::OnStart() {
    if (Animator* own = GetComponent<Animator>()) CameraObject = own;
    Row(*this, {On, On, On, Off, Off, Off, Off, Off});
    SetThemeColors();
}

// Leaves the main list as it is beside the play screen, whereas the mobile variant hides it.
void UIMenuManager::PlayCampaign() { Row(*this, {On, K, K, On, Off, Off, Off, Off}); }
void UIMenuManager::PlayCampaignMobile() { Row(*this, {On, Off, K, On, Off, Off, Off, Off}); }
void UIMenuManager::ReturnMenu() { Row(*this, {On, On, K, Off, Off, Off, Off, Off}); }
// Asks on top of the current screen: title, main list, language and credits stay as they are, and
// only play and extras are closed.
void UIMenuManager::AreYouSure() { Row(*this, {K, K, K, Off, On, K, K, Off}); }
void UIMenuManager::AreYouSureMobile() { Row(*this, {On, Off, K, Off, On, Off, Off, Off}); }
void UIMenuManager::EligeIdioma() { Row(*this, {On, Off, K, Off, Off, On, Off, Off}); }
// The only row that hides the title; ReturnMenu brings it back together with the main list.
void UIMenuManager::EligeCreditos() { Row(*this, {Off, Off, K, Off, Off, Off, On, Off}); }
// Language and credits are kept rather than closed, so if one of them is open it stays open next
// to the extras.
void UIMenuManager::ExtrasMenu() { Row(*this, {On, K, K, Off, Off, K, K, On}); }
void UIMenuManager::DisablePlayCampaign() { Apply(playMenu, Off); }

// Without a camera it does nothing but warn, and the flag limits that to one warning per menu
// however often the buttons are pressed.
void UIMenuManager::SetCameraPosition(float animate) {
    if (Animator* camera = CameraObject.Get()) {
        camera->SetFloat("Animate", animate);
        return;
    }
    if (warnedNoCamera) return;
    warnedNoCamera = true;
    Log::Warn("UIMenuManager en \"" + Object().Name() + "\": falta CameraObject; la cámara del menú no se mueve");
}

void UIMenuManager::Position1() { SetCameraPosition(0); }
// Closes the play screen as the camera moves away. Position1 does not reopen it, so the player
// comes back to the menu without it.
void UIMenuManager::Position2() {
    Apply(playMenu, Off);
    SetCameraPosition(1);
}

// Switches off the seven panels and their seven markers. Each tab calls this first, which is what
// keeps a single tab's content visible; a new tab must be added to this list or it will stay open
// under the others.
void UIMenuManager::DisablePanels() {
    for (ObjectRef* o : {&PanelControls, &PanelVideo, &PanelGame, &PanelKeyBindings, &PanelMovement, &PanelCombat,
                         &PanelGeneral, &lineGame, &lineVideo, &lineControls, &lineKeyBindings, &lineMovement,
                         &lineCombat, &lineGeneral})
        Apply(*o, Off);
}

void UIMenuManager::ShowTab(ObjectRef& panel, ObjectRef& marker) {
    Apply(panel, On);
    Apply(marker, On);
}

void UIMenuManager::GamePanel() {
    DisablePanels();
    ShowTab(PanelGame, lineGame);
}
void UIMenuManager::VideoPanel() {
    DisablePanels();
    ShowTab(PanelVideo, lineVideo);
}
void UIMenuManager::ControlsPanel() {
    DisablePanels();
    ShowTab(PanelControls, lineControls);
}
// Movement, combat and general sit under the key bindings panel, which DisablePanels has just
// switched off, so it has to be switched on again. Its marker stays off and only the sub-tab's own
// is lit.
void UIMenuManager::MovementPanel() {
    DisablePanels();
    Apply(PanelKeyBindings, On);
    ShowTab(PanelMovement, lineMovement);
}
void UIMenuManager::CombatPanel() {
    DisablePanels();
    Apply(PanelKeyBindings, On);
    ShowTab(PanelCombat, lineCombat);
}
void UIMenuManager::GeneralPanel() {
    DisablePanels();
    Apply(PanelKeyBindings, On);
    ShowTab(PanelGeneral, lineGeneral);
}
// Opens on the movement sub-tab. ShowTab must come after MovementPanel, because that call clears
// every tab again and would put out the key bindings marker. The result is both panels on and both
// markers lit.
void UIMenuManager::KeyBindingsPanel() {
    DisablePanels();
    MovementPanel();
    ShowTab(PanelKeyBindings, lineKeyBindings);
}

void UIMenuManager::PlayHover() { Restart(hoverSound.Get()); }
void UIMenuManager::PlaySFXHover() { Restart(sliderSound.Get()); }
void UIMenuManager::PlaySwoosh() { Restart(swooshSound.Get()); }

// Keeps themeIndex in step with `theme` even when there is no theme data to write to. A value
// outside the enum is logged and leaves both the index and the colours untouched.
void UIMenuManager::SetThemeColors() {
    ThemedUIData* data = themeController.Get();
    const glm::vec4* graphic = nullptr;
    const Color32* text = nullptr;
    switch (theme) {
    case Theme::custom1: themeIndex = 0; break;
    case Theme::custom2: themeIndex = 1; break;
    case Theme::custom3: themeIndex = 2; break;
    default: Log::Warn("Invalid theme selected."); return;
    }
    if (!data) return;
    const std::array<std::pair<const glm::vec4*, const Color32*>, 3> pairs{{
        {&data->custom1Color, &data->custom1TextColor},
        {&data->custom2Color, &data->custom2TextColor},
        {&data->custom3Color, &data->custom3TextColor},
    }};
    // The index is always 0 to 2 here, as the switch has just set it; a themeIndex loaded from the
    // scene is overwritten before it is used. For custom2 the index is 1, which picks the second
    // pair.
    std::tie(graphic, text) = pairs[themeIndex];
    data->currentColor = *graphic;
    data->textColor = *text;
}

// The flag is set before the fade begins and this class does not reset it, so further presses are
// ignored for as long as this menu lives.
void UIMenuManager::CargarEscenaMenu(std::string escena) {
    if (backToMenuButtonClicked) return;
    backToMenuButtonClicked = true;
    ScreenFade::FadeOutEnEscena("UIMenuManager", std::move(escena));
}

// Starts a load and swaps the menu for the loading screen. The pointer stays set until EndLoad,
// and OnFrame advances the load while it is.
void UIMenuManager::LoadScene(std::string scene) {
    if (scene.empty()) return;
    if (load) return;  // one load at a time: a second press while it runs is ignored
    load = SceneManager::LoadSceneAsync(scene, LoadMode::Single);
    // Held back straight after the start, so the new scene cannot take over before StepLoader
    // releases it.
    load->SetAllowSceneActivation(false);
    Show(mainCanvas, false);
    Show(loadingMenu, true);
    // The bar and the prompt may still show the values of an earlier load that failed, so both are
    // cleared.
    if (Slider* bar = loadingBar.Get()) bar->SetValue(0);
    if (Text* prompt = loadPromptText.Get()) prompt->SetText("");
}

void UIMenuManager::OnFrame() {
    if (load) StepLoader();
}

// Dropping the pointer is what lets the next LoadScene through; the menu then returns in place of
// the loading screen.
void UIMenuManager::EndLoad() {
    load.reset();
    Show(loadingMenu, false);
    Show(mainCanvas, true);
}

// Progress 0.9, where the load waits, gives about 0.947, so the bar is nearly full but not quite;
// from 0.95 upwards it is clamped to 1.
float UIMenuManager::LoaderBarValue(float progress) { return std::clamp(progress / 0.95f, 0.0f, 1.0f); }

// Called by OnFrame only while `load` is set, so it is used here without a null check. EndLoad
// clears it, which is why both branches that call it return at once.
void UIMenuManager::StepLoader() {
    // The message is written before EndLoad because the scene's name is read from the load that
    // EndLoad drops.
    if (load->Failed()) {
        Log::Error("UIMenuManager: no se pudo cargar la escena \"" + load->SceneName() + "\"; se vuelve al menú");
        EndLoad();
        return;
    }
    // If the menu is still running when the load finishes, it is put back in its usual state.
    if (load->IsDone()) {
        EndLoad();
        return;
    }
    const float progress = load->Progress();
    if (Slider* bar = loadingBar.Get()) bar->SetValue(LoaderBarValue(progress));
    // Input is looked at only past this point, so a tap made while the bar is still filling does
    // not release the scene early.
    if (progress < kReadyProgress) return;
    if (!waitForInput) {
        load->SetAllowSceneActivation(true);
        return;
    }
    // Set again each frame of the wait, so it follows a change of the saved language or the key.
    if (Text* prompt = loadPromptText.Get()) prompt->SetText(PromptText());
    // A phone has no keys: a tap anywhere releases the scene as the key does.
    const bool keyDown = !userPromptKey.empty() && Input::GetKeyDown(userPromptKey);
    // With no key configured, a tap or click is the only way on.
    if (keyDown || TappedThisFrame()) load->SetAllowSceneActivation(true);
}

// Picks the sentence by the saved language, with English for any language not listed, and leaves
// out the key part when no key is set. The key is upper-cased in a copy, so "space" is shown as
// "SPACE" while userPromptKey keeps the spelling given to Input.
std::string UIMenuManager::PromptText() const {
    std::string key = userPromptKey;
    // Taken as unsigned char because toupper is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    const bool withKey = !key.empty();
    switch (MiGameManager::ObtenerIdiomaGuardado()) {
    case MiGameManager::Idioma::Espanol: return withKey ? "Toca la pantalla o pulsa " + key + " para continuar" : "Toca la pantalla para continuar";
    case MiGameManager::Idioma::Ruso: return withKey ? "Коснитесь экрана или нажмите " + key + ", чтобы продолжить" : "Коснитесь экрана, чтобы продолжить";
    case MiGameManager::Idioma::Portugues: return withKey ? "Toque na tela ou pressione " + key + " para continuar" : "Toque na tela para continuar";
    default: return withKey ? "Tap the screen or press " + key + " to continue" : "Tap the screen to continue";
    }
}

void UIMenuManager::QuitGame() { app::Quit(); }
void UIMenuManager::OpenURL() { app::OpenURL(makerURL); }

LOCURA_REGISTER(UIMenuManager) {
    c.Field("elTitulo", &UIMenuManager::elTitulo);
    c.Field("mainMenu", &UIMenuManager::mainMenu);
    c.Field("firstMenu", &UIMenuManager::firstMenu);
    c.Field("playMenu", &UIMenuManager::playMenu);
    c.Field("exitMenu", &UIMenuManager::exitMenu);
    c.Field("idiomaMenu", &UIMenuManager::idiomaMenu);
    c.Field("creditsMenu", &UIMenuManager::creditsMenu);
    c.Field("extrasMenu", &UIMenuManager::extrasMenu);
    c.Field("mainCanvas", &UIMenuManager::mainCanvas);
    c.Field("PanelControls", &UIMenuManager::PanelControls);
    c.Field("PanelVideo", &UIMenuManager::PanelVideo);
    c.Field("PanelGame", &UIMenuManager::PanelGame);
    c.Field("PanelKeyBindings", &UIMenuManager::PanelKeyBindings);
    c.Field("PanelMovement", &UIMenuManager::PanelMovement);
    c.Field("PanelCombat", &UIMenuManager::PanelCombat);
    c.Field("PanelGeneral", &UIMenuManager::PanelGeneral);
    c.Field("lineGame", &UIMenuManager::lineGame);
    c.Field("lineVideo", &UIMenuManager::lineVideo);
    c.Field("lineControls", &UIMenuManager::lineControls);
    c.Field("lineKeyBindings", &UIMenuManager::lineKeyBindings);
    c.Field("lineMovement", &UIMenuManager::lineMovement);
    c.Field("lineCombat", &UIMenuManager::lineCombat);
    c.Field("lineGeneral", &UIMenuManager::lineGeneral);
    c.Field("CameraObject", &UIMenuManager::CameraObject);
    c.Field("theme", &UIMenuManager::theme);
    c.Field("themeIndex", &UIMenuManager::themeIndex);
    c.Field("themeController", &UIMenuManager::themeController);
    c.Field("waitForInput", &UIMenuManager::waitForInput);
    c.Field("loadingMenu", &UIMenuManager::loadingMenu);
    c.Field("loadingBar", &UIMenuManager::loadingBar);
    c.Field("loadPromptText", &UIMenuManager::loadPromptText);
    c.Field("userPromptKey", &UIMenuManager::userPromptKey);
    c.Field("hoverSound", &UIMenuManager::hoverSound);
    c.Field("sliderSound", &UIMenuManager::sliderSound);
    c.Field("swooshSound", &UIMenuManager::swooshSound);
    c.Field("backToMenuButtonClicked", &UIMenuManager::backToMenuButtonClicked);
    c.Field("makerURL", &UIMenuManager::makerURL);
    // Operations without arguments share one member pointer type and can be registered in a loop;
    // the two that take a scene name have another signature and follow separately.
    for (auto [name, op] : std::initializer_list<std::pair<const char*, void (UIMenuManager::*)()>>{
             {"PlayCampaign", &UIMenuManager::PlayCampaign}, {"PlayCampaignMobile", &UIMenuManager::PlayCampaignMobile},
             {"ReturnMenu", &UIMenuManager::ReturnMenu}, {"AreYouSure", &UIMenuManager::AreYouSure},
             {"AreYouSureMobile", &UIMenuManager::AreYouSureMobile}, {"EligeIdioma", &UIMenuManager::EligeIdioma},
             {"EligeCreditos", &UIMenuManager::EligeCreditos}, {"ExtrasMenu", &UIMenuManager::ExtrasMenu},
             {"DisablePlayCampaign", &UIMenuManager::DisablePlayCampaign}, {"Position1", &UIMenuManager::Position1},
             {"Position2", &UIMenuManager::Position2}, {"DisablePanels", &UIMenuManager::DisablePanels},
             {"GamePanel", &UIMenuManager::GamePanel}, {"VideoPanel", &UIMenuManager::VideoPanel},
             {"ControlsPanel", &UIMenuManager::ControlsPanel}, {"KeyBindingsPanel", &UIMenuManager::KeyBindingsPanel},
             {"MovementPanel", &UIMenuManager::MovementPanel}, {"CombatPanel", &UIMenuManager::CombatPanel},
             {"GeneralPanel", &UIMenuManager::GeneralPanel}, {"PlayHover", &UIMenuManager::PlayHover},
             {"PlaySFXHover", &UIMenuManager::PlaySFXHover}, {"PlaySwoosh", &UIMenuManager::PlaySwoosh},
             {"QuitGame", &UIMenuManager::QuitGame}, {"OpenURL", &UIMenuManager::OpenURL},
             {"SetThemeColors", &UIMenuManager::SetThemeColors}, {"FadeToBlack", &UIMenuManager::FadeToBlack},
             {"FadeToWhite", &UIMenuManager::FadeToWhite}})
        c.Op(name, op);
    c.Op("CargarEscenaMenu", &UIMenuManager::CargarEscenaMenu);
    c.Op("LoadScene", &UIMenuManager::LoadScene);
}
