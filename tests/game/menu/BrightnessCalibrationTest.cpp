/*
 * Builds a small calibration screen in code and follows a gamma from the slider to the renderer,
 * the sign's colours and the stored settings. Moving the slider changes a preview, and Confirm is
 * what stores it. After that the screen goes on to its next scene or, with none named, closes its
 * panel. Build must come first in each test, since it loads the scene whose builder fills the
 * fixture's pointers, while a stored gamma the screen should open with has to be set before Build.
 */
#include "game/menu/BrightnessCalibration.h"

#include "engine/core/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menu/GameSettings.h"
#include "tests/game/MisScripts/FlowFixture.h"

namespace locura::test {
namespace {

// The calibration screen as the "Brillo" scene and the menu's picture tab wire it: a slider,
// the sign (a text glyph) on its backdrop, and either a next scene or a panel to close.
class Calibration : public FlowFixture {
protected:
    // These four are null until Build has loaded the scene, and are written afresh each time its
    // builder runs.
    BrightnessCalibration* screen = nullptr;
    Slider* slider = nullptr;
    Text* sign = nullptr;
    Image* backdrop = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        // The scene the screen moves on to must be registered before a test confirms.
        AddFlowScene("Advertencia");
    }
    /// The screen in a scene of its own (`next` set, as on the first start) or in the menu.
    void Build(const std::string& next, bool skipWhenCalibrated, bool startOpen = true) {
        // The arguments are captured by copy because the builder outlives this call: a test may
        // load "Brillo" again after Build has returned.
        AddFlowScene("Brillo", [=, this](World& w, Scene& s) {
            SceneObject* root = w.CreateStagedObject(s, "CalibracionBrillo");
            // Started closed, the root stays inactive until Open, as in the settings menu.
            root->SetActive(startOpen);
            SceneObject* bar = w.CreateStagedObject(s, "Slider");
            bar->SetParent(root);
            bar->AddComponent<RectTransform>();
            slider = bar->AddComponent<Slider>();
            // The slider spans the same range the settings hold the gamma to, so it can show any
            // value they return.
            slider->minValue = GameSettings::kMinGamma, slider->maxValue = GameSettings::kMaxGamma;
            SceneObject* back = w.CreateStagedObject(s, "Fondo");
            back->SetParent(root);
            backdrop = back->AddComponent<Image>();
            SceneObject* glyph = w.CreateStagedObject(s, "Signo");
            glyph->SetParent(root);
            sign = glyph->AddComponent<Text>();
            screen = root->AddComponent<BrightnessCalibration>();
            // The panel is the object that carries the screen itself, so closing it deactivates
            // the component too.
            screen->panel.Reset(root);
            screen->gammaSlider.Reset(slider);
            screen->sign.Reset(sign);
            screen->signBackdrop.Reset(backdrop);
            screen->nextScene = next;
            screen->skipWhenCalibrated = skipWhenCalibrated;
        });
        Load("Brillo");
    }
    float RendererGamma() { return RenderSystem::Of(world).Gamma(); }
};

TEST_F(Calibration, TheSliderPreviewsOnThePictureAndTheSignButStoresNothing) {
    Build("Advertencia", true);
    EXPECT_FLOAT_EQ(slider->Value(), 1) << "uncalibrated: the picture as drawn";
    EXPECT_EQ(sign->color, screen->signColor);
    slider->SetValue(2);
    EXPECT_FLOAT_EQ(screen->PreviewGamma(), 2);
    EXPECT_FLOAT_EQ(RendererGamma(), 2);
    // Sign and backdrop go through the same curve with the same gamma, so the sample shows what
    // the setting would do to the picture.
    EXPECT_EQ(sign->color, BrightnessCalibration::ThroughGamma(screen->signColor, 2));
    EXPECT_EQ(backdrop->color, BrightnessCalibration::ThroughGamma(screen->backdropColor, 2));
    EXPECT_GT(sign->color.r, screen->signColor.r) << "a higher gamma lifts the dark sign";
    EXPECT_FLOAT_EQ(sign->color.a, 1) << "alpha is not a brightness";
    EXPECT_FALSE(Prefs::HasKey(GameSettings::kGamma));
    // NaN goes in first and 99 after it. Ending at the upper limit shows that the NaN did not
    // stick and that the second call was held to the range.
    screen->SetGamma(NAN);
    screen->SetGamma(99);
    EXPECT_FLOAT_EQ(screen->PreviewGamma(), GameSettings::kMaxGamma);
    EXPECT_FLOAT_EQ(slider->Value(), GameSettings::kMaxGamma) << "a call from elsewhere moves the slider too";
}

TEST_F(Calibration, OnTheFirstStartDoneStoresTheGammaAndMovesOnOnceCalibratedItIsSkipped) {
    Build("Advertencia", true);
    slider->SetValue(1.4f);
    screen->Confirm();
    EXPECT_FLOAT_EQ(Prefs::GetFloat(GameSettings::kGamma), 1.4f);
    // Looks in the saved data rather than asking Prefs, whose answer could come from memory.
    EXPECT_NE(PrefsBytes().find("\"Gamma\""), std::string::npos) << "written at once: a phone may kill the app";
    EXPECT_EQ(log.Count(LogLevel::Info, "Brillo calibrado: gamma 1.40"), 1);
    EXPECT_GT(StepUntilScene("Advertencia"), 0) << "through the fade";

    Load("Brillo");
    StepFrames(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Advertencia") << "a calibrated player goes straight on";
    // Skipping the screen must not skip the setting: the stored 1.4 is in the renderer although
    // nobody touched the slider this time.
    EXPECT_FLOAT_EQ(RendererGamma(), 1.4f);
}

// The settings variant has no next scene, does not skip a calibrated player and starts closed. A
// stored gamma must therefore open the screen at 1.8 instead of sending the player on.
TEST_F(Calibration, FromTheSettingsItOpensWithTheStoredValueAndClosesItsPanel) {
    GameSettings::SetGamma(1.8f);
    Build("", false, false);
    // Taken from the component, since the panel is its own object.
    SceneObject* panel = &screen->Object();
    screen->Open();
    StepFrames(1);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FLOAT_EQ(slider->Value(), 1.8f);
    slider->SetValue(0.7f);
    screen->Confirm();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FLOAT_EQ(GameSettings::Gamma(), 0.7f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Brillo") << "no scene change from the settings";
}

// The renderer's gamma belongs to the world and outlives a scene change, so an unconfirmed preview
// of 2.4 would stay on in the menu unless leaving the screen put 1.2 back.
TEST_F(Calibration, LeftWithoutDoneThePictureGoesBackToTheStoredGamma) {
    GameSettings::SetGamma(1.2f);
    Build("", false);
    slider->SetValue(2.4f);
    EXPECT_FLOAT_EQ(RendererGamma(), 2.4f);
    Load("Menu");
    EXPECT_FLOAT_EQ(RendererGamma(), 1.2f);
    EXPECT_FLOAT_EQ(GameSettings::Gamma(), 1.2f);
}

} // namespace
} // namespace locura::test
