// The main menu's screens: which screen objects each button's operation shows and hides, the
// settings tabs, the menu camera's two positions ("Animate" 0 or 1 on its state machine), the
// interface sounds, the colour theme, and the scene changes: through the screen fade once per
// visit, or through the background loader with its bar and its "tap to continue" prompt.
// Scene data: every screen, panel and marker field, CameraObject, theme, themeController,
// waitForInput, loadingMenu, loadingBar, loadPromptText, userPromptKey, hoverSound,
// sliderSound, swooshSound. extrasMenu and any tab panel may be left empty.
#pragma once
#include "engine/core/Codec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/menu/ThemedUIData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace locura {
class Animator;
class AsyncLoad;
class AudioSource;
class Slider;
class Text;
}

class UIMenuManager final : public locura::Component {
public:
    enum class Theme : int32_t { custom1 = 0, custom2 = 1, custom3 = 2 };

    /// The loader's progress at which a load waits for its release.
    static constexpr float kReadyProgress = 0.9f;

    using ObjectRef = locura::Ref<locura::SceneObject>;
    ObjectRef elTitulo, mainMenu, firstMenu, playMenu, exitMenu, idiomaMenu, creditsMenu, extrasMenu, mainCanvas;
    ObjectRef PanelControls, PanelVideo, PanelGame, PanelKeyBindings, PanelMovement, PanelCombat, PanelGeneral;
    ObjectRef lineGame, lineVideo, lineControls, lineKeyBindings, lineMovement, lineCombat, lineGeneral;

    locura::Ref<locura::Animator> CameraObject;
    Theme theme = Theme::custom1;
    int32_t themeIndex = 0;
    locura::Ref<ThemedUIData> themeController;
    bool waitForInput = true;
    ObjectRef loadingMenu;
    locura::Ref<locura::Slider> loadingBar;
    locura::Ref<locura::Text> loadPromptText;
    std::string userPromptKey;
    locura::Ref<locura::AudioSource> hoverSound, sliderSound, swooshSound;
    bool backToMenuButtonClicked = false;

    // Screens.
    void PlayCampaign();
    void PlayCampaignMobile();
    void ReturnMenu();
    void AreYouSure();
    void AreYouSureMobile();
    void EligeIdioma();
    void EligeCreditos();
    void ExtrasMenu();
    void DisablePlayCampaign();
    // Camera.
    void Position1();
    void Position2();
    // Settings tabs.
    void DisablePanels();
    void GamePanel();
    void VideoPanel();
    void ControlsPanel();
    void KeyBindingsPanel();
    void MovementPanel();
    void CombatPanel();
    void GeneralPanel();
    // Sounds.
    void PlayHover();
    void PlaySFXHover();
    void PlaySwoosh();
    // Scenes and the app.
    void CargarEscenaMenu(std::string escena);
    void LoadScene(std::string scene);
    void QuitGame();
    void OpenURL();
    void SetThemeColors();
    void FadeToBlack() {}
    void FadeToWhite() {}

    std::string makerURL = "https://play.google.com/store/apps/developer?id=Locura";

    /// The loader bar for a load's progress: progress / 0.95, within 0..1.
    static float LoaderBarValue(float progress);
    /// The background load while it runs (tests read it).
    const locura::AsyncLoad* PendingLoad() const { return load.get(); }

    void OnStart() override;
    void OnFrame() override;

private:
    void SetCameraPosition(float animate);
    void ShowTab(ObjectRef& panel, ObjectRef& marker);
    void StepLoader();
    void EndLoad();
    std::string PromptText() const;

    std::shared_ptr<locura::AsyncLoad> load;
    bool warnedNoCamera = false;
};

LOCURA_ENUM(UIMenuManager::Theme, {{"custom1", 0}, {"custom2", 1}, {"custom3", 2}});
