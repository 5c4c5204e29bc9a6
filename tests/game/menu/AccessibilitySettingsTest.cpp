// The captions and brightness settings as the settings screens and the scenes use them.
#include "engine/core/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "game/menu/GameSettings.h"
#include "game/menu/SettingsApplier.h"
#include "game/menu/SettingsManager.h"
#include "tests/game/MisScripts/FlowFixture.h"

#include <cmath>

namespace locura::test {
namespace {

// Runs in the Menu scene with the real settings classes, so a change is followed from the stored
// key to the mark on the screen or the renderer's gamma.
class AccessibilitySettings : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        Load("Menu");
    }
    float RendererGamma() { return RenderSystem::Of(world).Gamma(); }
};

// Captions have three states: no key, stored 0 and stored 1. While the key is absent they follow
// the effects mute, so the button must flip what is shown and not a stored value that may not
// exist.
TEST_F(AccessibilitySettings, TheCaptionsButtonShowsWhatThePlayerSeesAndStoresTheOpposite) {
    SettingsManager* manager = Make("Ajustes")->AddComponent<SettingsManager>();
    // The marks have to be wired before the step, in which the manager starts and sets them.
    manager->captionsCheck.Reset(Make("Marca"));
    manager->muteSfxCheck.Reset(Make("MarcaSilencio"));
    StepFrames(1);
    EXPECT_FALSE(manager->captionsCheck->ActiveSelf()) << "sound on, no choice: no captions";
    EXPECT_FALSE(Prefs::HasKey(GameSettings::kCaptions));
    manager->ToggleMuteSfx();
    EXPECT_TRUE(manager->captionsCheck->ActiveSelf()) << "muting the effects turns them on while nothing is chosen";
    manager->ToggleCaptions();
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt(GameSettings::kCaptions, -1), 0);
    EXPECT_FALSE(manager->captionsCheck->ActiveSelf());
    // The first call unmutes and the second mutes again. Without a stored choice the captions
    // would now be on, so false proves that the stored 0 wins.
    manager->ToggleMuteSfx();
    manager->ToggleMuteSfx();
    EXPECT_FALSE(GameSettings::Captions()) << "a stored choice holds whatever the mute does";
    manager->ToggleCaptions();
    EXPECT_EQ(Prefs::GetInt(GameSettings::kCaptions, -1), 1);
    EXPECT_TRUE(manager->captionsCheck->ActiveSelf());
}

TEST_F(AccessibilitySettings, TheStoredGammaIsHeldToItsRangeAndReachesTheRendererAtStart) {
    struct Case {
        float stored;
        float expected;
    };
    // Finite values are held to 0.5..2.5, so 9 reads as 2.5 and 0.1 as 0.5. NaN and minus infinity
    // read as the default 1, not as the nearest end.
    const Case cases[] = {{1.6f, 1.6f}, {9, 2.5f}, {0.1f, 0.5f}, {NAN, 1}, {-INFINITY, 1}};
    for (const Case& c : cases) {
        Prefs::SetFloat(GameSettings::kGamma, c.stored);
        EXPECT_FLOAT_EQ(GameSettings::Gamma(), c.expected) << c.stored;
        // The applier acts when it starts, so each case needs a new one, and the old player is
        // destroyed before the next round.
        SceneObject* player = Make("Jugador");
        player->AddComponent<SettingsApplier>();
        StepFrames(1);
        EXPECT_FLOAT_EQ(RendererGamma(), c.expected) << "the applier puts it in when its scene starts";
        world.DestroyNow(player);
    }
    Prefs::DeleteAll();
    EXPECT_FLOAT_EQ(GameSettings::Gamma(), 1) << "uncalibrated, the picture is left as drawn";
    EXPECT_FALSE(GameSettings::BrightnessCalibrated());
    // The setter limits the value before it stores it: 7 is written as 2.5, so the raw key is
    // already in range.
    GameSettings::SetGamma(7);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(GameSettings::kGamma), 2.5f);
    EXPECT_TRUE(GameSettings::BrightnessCalibrated());
    // Strings are put under both keys. Captions then fall back to the unmuted effects and read
    // false.
    for (const char* key : {GameSettings::kGamma, GameSettings::kCaptions}) Prefs::SetString(key, "yes");
    EXPECT_FALSE(GameSettings::BrightnessCalibrated()) << "a key of the wrong type counts as absent";
    EXPECT_FALSE(GameSettings::Captions());
}

} // namespace
} // namespace locura::test
