/*
 * Follows the player's settings from the stored keys to the objects they change. GameSettings
 * reads the keys with defaults and limits, SettingsApplier puts the values into the look, lamp,
 * effects, HUD and controls when its scene starts, and SettingsManager changes them from the menu
 * and has the game follow at once. The tests compare all three sides: the key, the mark or slider,
 * and the object in the game. References and starting values must be set before the step that
 * starts a component. The last test checks how a theme colour is read from and written to JSON.
 */
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/render/Light.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/MisScripts/Escena/CustomImageEffect.h"
#include "game/MisScripts/Escena/Managers2/VersionChecker.h"
#include "engine/render/FilmNoiseEffect.h"
#include "engine/render/Material.h"
#include "game/controller/CameraLook.h"
#include "game/controller/FovKick.h"
#include "game/controller/HeadBob.h"
#include "game/menu/GameSettings.h"
#include "game/menu/SettingsApplier.h"
#include "game/menu/SettingsManager.h"
#include "game/menu/StoredVolumeSource.h"
#include "game/menu/ThemedUIData.h"
#include "tests/game/MisScripts/FlowFixture.h"

#include <cmath>

namespace locura::test {
namespace {

// The mixer groups are static state shared by the whole run. They are reset before and after each
// test, so a volume or mute set here reaches no other test.
class Settings : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        AudioMixerGroup::ResetAll();
        Load("Menu");
    }
    void TearDown() override {
        AudioMixerGroup::ResetAll();
        FlowFixture::TearDown();
    }
    // The name must belong to an existing group, since the result of Find is dereferenced without
    // a check.
    static AudioMixerGroup& Group(const char* name) { return *AudioMixerGroup::Find(name); }

    /// The player's pieces the applier changes, as the player prefab wires them.
    struct Rig {
        CameraLook* look;
        Light* lamp;
        CustomImageEffect* effect;
        // A plain object that plays the part of the HUD: the ShowHUD setting switches it on and
        // off.
        SceneObject* brain;
        SettingsApplier* applier;
    };
    // Builds and starts the player's pieces. The applier has run when this returns, so a test that
    // wants stored values at the start must write them before the call.
    Rig MakeRig() {
        SceneObject* player = Make("Jugador");
        player->SetActive(false);  // fields first, then the components come alive
        Rig rig{};
        rig.look = player->AddComponent<CameraLook>();
        // The two axes differ so that swapped factors would show: 2 and 0.5 must give 20 and 4.
        rig.look->m_Sensitivity = {10, 8};
        rig.lamp = Make("Linterna")->AddComponent<Light>();
        // Turning shadows back on has to restore this kind, so the tests can check for Hard and
        // not merely for some shadow.
        rig.lamp->shadows = LightShadows::Hard;
        rig.effect = Make("Camara")->AddComponent<CustomImageEffect>();
        rig.brain = Make("Cerebro");
        rig.applier = player->AddComponent<SettingsApplier>();
        rig.applier->cameraLook.Reset(rig.look);
        rig.applier->lamp.Reset(rig.lamp);
        rig.applier->cameraEffect.Reset(rig.effect);
        rig.applier->hudObjects.push_back(Ref<SceneObject>(rig.brain));
        player->SetActive(true);
        StepFrames(1);
        return rig;
    }
    // The range is set here, before the slider is handed to a manager, so a stored value is shown
    // against the right limits.
    Slider* MakeSlider(float lo, float hi) {
        SceneObject* o = Make("Slider");
        o->AddComponent<RectTransform>();
        Slider* s = o->AddComponent<Slider>();
        s->minValue = lo, s->maxValue = hi;
        return s;
    }
};

// With no key stored each setting has its default, and applying the defaults must leave the scene
// as it was built: a factor of 1 keeps the sensitivity at 10 and 8.
TEST_F(Settings, AFreshInstallHearsAndSeesEverything) {
    EXPECT_EQ(GameSettings::MusicVolume(), 1);
    EXPECT_EQ(GameSettings::SFXVolume(), 1);
    EXPECT_EQ(GameSettings::XSensitivity(), 1);
    EXPECT_EQ(GameSettings::YSensitivity(), 1);
    EXPECT_TRUE(GameSettings::ShowHUD());
    EXPECT_TRUE(GameSettings::CameraEffects());
    EXPECT_TRUE(GameSettings::Shadows());
    EXPECT_FALSE(GameSettings::Inverted());
    EXPECT_FALSE(GameSettings::MuteMusic());
    EXPECT_FALSE(GameSettings::MuteSfx());
    Rig rig = MakeRig();
    EXPECT_EQ(rig.look->m_Sensitivity, glm::vec2(10, 8)) << "the look's own values";
    EXPECT_EQ(rig.lamp->shadows, LightShadows::Hard);
    EXPECT_TRUE(rig.effect->Enabled());
    EXPECT_TRUE(rig.brain->ActiveSelf());
}

TEST_F(Settings, StoredValuesOutsideTheirRangeAreHeldToIt) {
    struct Case {
        const char* key;
        float stored;
        // The getter under test, so one table can cover settings with different limits.
        float (*read)();
        float expected;
    };
    // Volumes are held to 0..1 and sensitivities to 0.25..2.5, so a stored 100 reads as 2.5 and a
    // stored 0 as 0.25. NaN and infinity have no nearest value worth using and read as the default
    // 1.
    const Case cases[] = {
        {"MusicVolume", 7, &GameSettings::MusicVolume, 1},       {"MusicVolume", -2, &GameSettings::MusicVolume, 0},
        {"SFXVolume", NAN, &GameSettings::SFXVolume, 1},          {"XSensitivity", 100, &GameSettings::XSensitivity, 2.5f},
        {"YSensitivity", 0, &GameSettings::YSensitivity, 0.25f}, {"YSensitivity", INFINITY, &GameSettings::YSensitivity, 1},
    };
    for (const Case& c : cases) {
        Prefs::SetFloat(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " stored as " << c.stored;
    }
    Prefs::SetString("ShowHUD", "no");
    EXPECT_TRUE(GameSettings::ShowHUD()) << "a key of the wrong type counts as absent";
}

// The keys are written before MakeRig, so this covers the path at scene start, with no menu
// involved.
TEST_F(Settings, StoredSettingsReachTheGameWhenTheSceneStarts) {
    Prefs::SetFloat("MusicVolume", 0.3f);
    Prefs::SetFloat("SFXVolume", 0.6f);
    Prefs::SetFloat("XSensitivity", 2);
    Prefs::SetFloat("YSensitivity", 0.5f);
    // These are set to 1 and the next three to 0, the opposite of each default. A setting that was
    // not applied would leave its object at the default and fail.
    for (const char* key : {"Inverted", "Mobile_MuteSfx"}) Prefs::SetInt(key, 1);
    for (const char* key : {"ShowHUD", "CameraEffects", "Shadows"}) Prefs::SetInt(key, 0);
    Rig rig = MakeRig();
    // Each stored factor scales the look's own axis: 10 * 2 = 20 and 8 * 0.5 = 4.
    EXPECT_EQ(rig.look->m_Sensitivity, glm::vec2(20, 4));
    EXPECT_TRUE(rig.look->m_InvertY);
    EXPECT_EQ(rig.look->invertY, -1) << "the look's factors are recomputed";
    EXPECT_EQ(rig.lamp->shadows, LightShadows::None);
    EXPECT_FALSE(rig.effect->Enabled());
    EXPECT_FALSE(rig.brain->ActiveSelf());
    EXPECT_FLOAT_EQ(Group("Music").Volume(), 0.3f);
    EXPECT_FALSE(Group("Music").Muted());
    // Muting leaves the volume alone: the group still holds 0.6 while it is muted, so lifting the
    // mute can bring that level back.
    EXPECT_FLOAT_EQ(Group("SFX").Volume(), 0.6f);
    EXPECT_TRUE(Group("SFX").Muted());
}

TEST_F(Settings, EachOnOffButtonFlipsItsKeyItsMarkAndTheGameAtOnce) {
    Rig rig = MakeRig();
    SettingsManager* manager = Make("Ajustes")->AddComponent<SettingsManager>();
    // Member pointers let one loop drive six buttons. Each row joins a key, the mark that shows
    // it, the method that flips it and a look at the game.
    struct Case {
        const char* key;
        Ref<SceneObject> SettingsManager::*check;
        void (SettingsManager::*toggle)();
        std::function<bool()> inGame;  // the game's state that follows the key
    };
    // The rig is captured by reference, so each inGame call reads the present state and not a copy
    // from before the toggle.
    const Case cases[] = {
        {"Mobile_MuteMusic", &SettingsManager::muteMusicCheck, &SettingsManager::ToggleMuteMusic, [] { return Group("Music").Muted(); }},
        {"Mobile_MuteSfx", &SettingsManager::muteSfxCheck, &SettingsManager::ToggleMuteSfx, [] { return Group("SFX").Muted(); }},
        {"Inverted", &SettingsManager::invertedCheck, &SettingsManager::ToggleInverted, [&] { return rig.look->invertY < 0; }},
        {"ShowHUD", &SettingsManager::showHudCheck, &SettingsManager::ToggleShowHUD, [&] { return rig.brain->ActiveSelf(); }},
        {"CameraEffects", &SettingsManager::cameraEffectsCheck, &SettingsManager::ToggleCameraEffects, [&] { return rig.effect->Enabled(); }},
        {"Shadows", &SettingsManager::shadowsCheck, &SettingsManager::ToggleShadows, [&] { return rig.lamp->shadows == LightShadows::Hard; }},
    };
    // Each mark needs an object before the step, because the manager sets the marks when it
    // starts.
    for (const Case& c : cases) (manager->*c.check).Reset(Make(c.key));
    StepFrames(1);
    for (const Case& c : cases) {
        // The starting value is read rather than assumed, as the defaults differ: the mutes and
        // the inversion begin off, the other three on.
        const bool before = GameSettings::Flag(c.key);
        EXPECT_EQ((manager->*c.check)->ActiveSelf(), before) << c.key << ": the mark shows the stored value";
        EXPECT_EQ(c.inGame(), before) << c.key;
        // Two presses, away from the default and back. For shadows that is key 0 with no shadows,
        // then key 1 with Hard again, which shows that the lamp's own kind was remembered.
        for (bool expected : {!before, before}) {
            (manager->*c.toggle)();
            // Falls back to -1, so a key that was never written cannot pass for a stored 0.
            EXPECT_EQ(Prefs::GetInt(c.key, -1), expected ? 1 : 0) << c.key;
            EXPECT_EQ((manager->*c.check)->ActiveSelf(), expected) << c.key;
            EXPECT_EQ(c.inGame(), expected) << c.key << " changes the game at once";
        }
    }
}

TEST_F(Settings, SlidersShowTheStoredValuesAndStoreAndApplyEachMove) {
    Prefs::SetFloat("MusicVolume", 0.25f);
    Prefs::SetFloat("XSensitivity", 1.5f);
    Rig rig = MakeRig();
    SettingsManager* manager = Make("Ajustes")->AddComponent<SettingsManager>();
    Slider* music = MakeSlider(0, 1);
    Slider* sfx = MakeSlider(0, 1);
    Slider* x = MakeSlider(0.25f, 2.5f);
    Slider* y = MakeSlider(0.25f, 2.5f);
    // Wired before the step below, in which the manager starts and moves each slider to its stored
    // value.
    manager->musicSlider.Reset(music);
    manager->sfxSlider.Reset(sfx);
    manager->xSensitivitySlider.Reset(x);
    manager->ySensitivitySlider.Reset(y);
    StepFrames(1);
    EXPECT_FLOAT_EQ(music->Value(), 0.25f);
    EXPECT_FLOAT_EQ(sfx->Value(), 1);
    EXPECT_FLOAT_EQ(x->Value(), 1.5f);
    // The stored 1.5 gives 10 * 1.5 = 15. The vertical factor has no key, so it is 1 and leaves 8.
    EXPECT_EQ(rig.look->m_Sensitivity, glm::vec2(15, 8));

    music->SetValue(0.7f);
    sfx->SetValue(0.1f);
    x->SetValue(2);
    x->SetValue(0.5f);  // moved twice: the factor scales the look's own value, it does not pile up
    y->SetValue(2.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume"), 0.7f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SFXVolume"), 0.1f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("XSensitivity"), 0.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("YSensitivity"), 2.5f);
    EXPECT_FLOAT_EQ(Group("Music").Volume(), 0.7f);
    EXPECT_FLOAT_EQ(Group("SFX").Volume(), 0.1f);
    // x ends at 10 * 0.5 = 5 and y at 8 * 2.5 = 20. Had each move scaled the result of the one
    // before, x would be 10 * 1.5 * 2 * 0.5 = 15.
    EXPECT_EQ(rig.look->m_Sensitivity, glm::vec2(5, 20));
}

// Comfort: the view's own motion, the film noise and the side the controls sit on, each set in
// the menu and in the game at once; strengths outside 0..1 read as the nearest end.
TEST_F(Settings, ComfortSettingsReachTheGameAtOnce) {
    EXPECT_EQ(GameSettings::HeadBob(), 1);
    EXPECT_EQ(GameSettings::CameraShake(), 1);
    EXPECT_EQ(GameSettings::FilmNoise(), 1);
    EXPECT_TRUE(GameSettings::FovKick());
    EXPECT_FALSE(GameSettings::LeftHanded()) << "right-handed until asked";
    // Pairs of the stored value and the value read back. 7 and -1 go to the ends of the range, NaN
    // reads as the default 1, and 0.4 passes through unchanged.
    for (auto [stored, read] : {std::pair{7.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 1.0f}, {0.4f, 0.4f}}) {
        Prefs::SetFloat("CameraShake", stored);
        EXPECT_EQ(GameSettings::CameraShake(), read) << stored;
    }

    SceneObject* player = Make("Jugador");
    // Kept inactive until the references and the controls' placement are set, so the applier
    // starts with all of them in place.
    player->SetActive(false);
    SceneObject* camera = Make("Camara");
    HeadBob* bob = camera->AddComponent<HeadBob>();
    FilmNoiseEffect* noise = camera->AddComponent<FilmNoiseEffect>();
    CustomImageEffect* tape = camera->AddComponent<CustomImageEffect>();
    tape->_material = std::make_shared<Material>(CustomImageEffect::kTapeLookShader);
    // The tape look has a grain strength of its own. The film noise setting must scale this 0.08,
    // not replace it.
    tape->_material->SetFloat("_Noise", 0.08f);
    FovKick* kick = player->AddComponent<FovKick>();
    RectTransform* stick = Make("Joystick")->AddComponent<RectTransform>();
    // Anchored at the left edge with its pivot on its own left side. Mirroring turns each x into 1
    // - x, so both anchors and the pivot go from 0 to 1, while the heights stay.
    stick->anchorMin = stick->anchorMax = {0, 0};
    stick->pivot = {0, 1};
    stick->anchoredPosition = {0, 540};
    RectTransform* look = Make("ZonaMirada")->AddComponent<RectTransform>();
    // The right half of the screen. Here the anchors differ, so mirroring must also swap them: the
    // new left is 1 - 1 = 0 and the new right is 1 - 0.5 = 0.5.
    look->anchorMin = {0.5f, 0};
    look->anchorMax = {1, 1};
    SettingsApplier* applier = player->AddComponent<SettingsApplier>();
    applier->headBob.Reset(bob);
    applier->filmNoise.Reset(noise);
    applier->cameraEffect.Reset(tape);
    applier->fovKick.Reset(kick);
    applier->mirroredControls = {Ref<RectTransform>(stick), Ref<RectTransform>(look)};
    player->SetActive(true);
    StepFrames(1);
    // At the defaults the strengths are full and the tape keeps its own grain.
    EXPECT_EQ(bob->strength, 1);
    EXPECT_EQ(noise->strength, 1);
    EXPECT_FLOAT_EQ(tape->_material->GetFloat("_Noise"), 0.08f);
    EXPECT_TRUE(kick->m_Kick);

    SettingsManager* manager = Make("Ajustes")->AddComponent<SettingsManager>();
    manager->fovKickCheck.Reset(Make("MarcaFov"));
    manager->leftHandedCheck.Reset(Make("MarcaZurdo"));
    StepFrames(1);
    EXPECT_TRUE(manager->fovKickCheck->ActiveSelf());
    EXPECT_FALSE(manager->leftHandedCheck->ActiveSelf());
    // Called on the manager directly, because no sliders are wired here. No step follows, so the
    // checks below show that each change takes effect within the call.
    manager->SetHeadBob(0.25f);
    manager->SetCameraShake(0);
    manager->SetFilmNoise(0.5f);
    manager->ToggleFovKick();
    manager->ToggleLeftHanded();
    EXPECT_EQ(bob->strength, 0.25f);
    EXPECT_EQ(GameSettings::CameraShake(), 0);
    EXPECT_EQ(noise->strength, 0.5f);
    // The tape's own 0.08 times the setting of 0.5.
    EXPECT_FLOAT_EQ(tape->_material->GetFloat("_Noise"), 0.04f) << "the tape's grain fades with it";
    EXPECT_FALSE(kick->m_Kick);
    EXPECT_FALSE(manager->fovKickCheck->ActiveSelf());
    EXPECT_TRUE(manager->leftHandedCheck->ActiveSelf());
    EXPECT_EQ(stick->anchorMin, glm::vec2(1, 0)) << "hung from the right edge";
    EXPECT_EQ(stick->pivot, glm::vec2(1, 1));
    EXPECT_EQ(stick->anchoredPosition, glm::vec2(0, 540));
    EXPECT_EQ(look->anchorMin, glm::vec2(0, 0)) << "the look area takes the left half";
    EXPECT_EQ(look->anchorMax, glm::vec2(0.5f, 1));
    // Had the second call scaled the present value, the grain would now be 0.02.
    manager->SetFilmNoise(0.5f);
    EXPECT_FLOAT_EQ(tape->_material->GetFloat("_Noise"), 0.04f) << "set twice, it does not pile up";

    // Mirroring a second time must land on the first placement exactly, so the comparisons here
    // use no tolerance.
    manager->ToggleLeftHanded();
    EXPECT_EQ(stick->anchorMin, glm::vec2(0, 0)) << "and back exactly as the scene placed it";
    EXPECT_EQ(stick->pivot, glm::vec2(0, 1));
    EXPECT_EQ(look->anchorMin, glm::vec2(0.5f, 0));
    EXPECT_EQ(look->anchorMax, glm::vec2(1, 1));
}

TEST_F(Settings, SavedSettingsHoldAcrossARestartAndTheVersionWipeClearsThem) {
    SettingsManager* manager = Make("Ajustes")->AddComponent<SettingsManager>();
    StepFrames(1);
    manager->SetMusicVolume(0.4f);
    manager->ToggleShadows();
    // The save must come before the reset below, which drops the values held in memory and leaves
    // what was written.
    manager->SaveSettings();
    Prefs::ResetForTests();  // what a new run finds on disk
    EXPECT_FLOAT_EQ(GameSettings::MusicVolume(), 0.4f);
    EXPECT_FALSE(GameSettings::Shadows());

    // A stored version that differs from the checker's currentVersion is what sets off the wipe.
    Prefs::SetString("PreviousVersion", "0.0.9");
    auto* checker = Make("Version")->AddComponent<VersionChecker>();
    // Set before the step, since the checker compares the versions when it starts.
    checker->currentVersion = "1.0";
    StepFrames(1);
    // With the keys wiped, both settings read as on a fresh install: full volume and shadows on.
    EXPECT_EQ(GameSettings::MusicVolume(), 1);
    EXPECT_TRUE(GameSettings::Shadows());
}

// SaveSettings is not called here. The change survives the reset only if leaving the scene with
// the manager in it wrote the store.
TEST_F(Settings, LeavingTheMenuWritesTheStore) {
    SettingsManager* manager = Make("Ajustes")->AddComponent<SettingsManager>();
    StepFrames(1);
    manager->ToggleInverted();
    Load("Quelva");
    Prefs::ResetForTests();
    EXPECT_TRUE(GameSettings::Inverted());
}

TEST_F(Settings, VolumeSourcesFollowTheirOwnSetting) {
    Prefs::SetFloat("MusicVolume", 0.5f);
    Prefs::SetFloat("SFXVolume", 0.2f);
    SceneObject* radio = Make("Radio");
    // Held inactive so that baseVolume is in place before the volume component comes alive.
    radio->SetActive(false);
    AudioSource* musicSource = radio->AddComponent<AudioSource>();
    radio->AddComponent<MusicVolumeSource>()->baseVolume = 0.8f;
    SceneObject* bell = Make("Campana");
    AudioSource* sfxSource = bell->AddComponent<AudioSource>();
    bell->AddComponent<SFXVolumeSource>();
    radio->SetActive(true);
    StepFrames(1);
    // The source's own level times the setting: 0.8 * 0.5 = 0.4. The bell sets no base level and
    // plays at the setting itself, 0.2.
    EXPECT_FLOAT_EQ(musicSource->volume, 0.4f);
    EXPECT_FLOAT_EQ(sfxSource->volume, 0.2f);
    SettingsManager* manager = Make("Ajustes")->AddComponent<SettingsManager>();
    StepFrames(1);
    // Changes one kind of volume after the start. The bell must follow at once and the radio must
    // not move.
    manager->SetSFXVolume(0.9f);
    EXPECT_FLOAT_EQ(sfxSource->volume, 0.9f);
    EXPECT_FLOAT_EQ(musicSource->volume, 0.4f);

    // A source outside the mixer groups must fall silent with its mute too, and come back.
    manager->ToggleMuteMusic();
    EXPECT_FLOAT_EQ(musicSource->volume, 0.0f);
    EXPECT_FLOAT_EQ(sfxSource->volume, 0.9f);
    // The music is still muted here, so each mute is shown to act on its own kind of source.
    manager->ToggleMuteSfx();
    EXPECT_FLOAT_EQ(sfxSource->volume, 0.0f);
    manager->ToggleMuteMusic();
    // The mute stored no volume of 0, so the level comes back as 0.8 * 0.5.
    EXPECT_FLOAT_EQ(musicSource->volume, 0.4f);
}

// A colour is read as exactly four whole numbers from 0 to 255. A bad value must be refused
// without a half-written result.
TEST(ThemeTextColour, ReadsFourBytesAndRefusesAnythingElse) {
    // The refused rows each break one rule: above 255, below 0, too few entries, a fraction, and a
    // string in place of an array.
    const std::pair<const char*, bool> cases[] = {
        {"[1, 2, 3, 255]", true}, {"[0, 0, 0, 0]", true},  {"[256, 0, 0, 0]", false},
        {"[-1, 0, 0, 0]", false}, {"[1, 2, 3]", false},    {"[0.5, 0, 0, 0]", false}, {"\"red\"", false},
    };
    for (auto [json, ok] : cases) {
        // Filled with 9s, which no row contains, so a read that fails after storing a first
        // channel would show.
        Color32 colour{9, 9, 9, 9};
        ReadContext ctx;
        std::string err;
        EXPECT_EQ(Codec<Color32>::Read(Json::parse(json), colour, ctx, err), ok) << json << " " << err;
        if (!ok) {
            EXPECT_EQ(colour, Color32(9, 9, 9, 9)) << "left as it was";
        }
    }
    // Reading and writing must be inverses, so that a colour loaded from a theme and saved again
    // gives the same JSON.
    Color32 colour{};
    ReadContext ctx;
    std::string err;
    ASSERT_TRUE(Codec<Color32>::Read(Json::parse("[1, 2, 3, 255]"), colour, ctx, err));
    EXPECT_EQ(colour, Color32(1, 2, 3, 255));
    EXPECT_EQ(Codec<Color32>::Write(colour), Json::parse("[1, 2, 3, 255]"));
}

} // namespace
} // namespace locura::test
