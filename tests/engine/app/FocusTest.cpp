#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Prefs.h"
#include "tests/support/GameFixture.h"

namespace locura::test {
namespace {

using Background = GameFixture;

TEST_F(Background, LeavingWritesThePreferencesAndHoldsTheSoundComingBackGoesOn) {
    Prefs::ResetForTests();
    Prefs::SetString("PreviousVersion", "1.0");
    Prefs::SetInt("SaveTriggerActivated", 1);
    const auto file = dataDir / "prefs.json";
    ASSERT_FALSE(std::filesystem::exists(file));

    app::FocusChanged(world, false);
    EXPECT_TRUE(AudioSystem::Of(world).DevicePaused());
    EXPECT_EQ(ReadText(file),
              R"({"float":{},"format":"locura-prefs/1","int":{"SaveTriggerActivated":1},"string":{"PreviousVersion":"1.0"}})")
        << "on storage before a phone can kill the app";

    Prefs::SetInt("SaveTriggerActivated", 0);
    app::FocusChanged(world, true);
    EXPECT_FALSE(AudioSystem::Of(world).DevicePaused());
    EXPECT_NE(ReadText(file).find(R"("SaveTriggerActivated":1)"), std::string::npos) << "coming back writes nothing";
    Prefs::ResetForTests();
}

} // namespace
} // namespace locura::test
