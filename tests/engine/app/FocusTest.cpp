/*
 * Checks what app::FocusChanged does to a world when the app loses and regains focus: it pauses
 * the audio device, saves the preferences and passes the change on to the AppFocus listeners. Both
 * tests drive that one call and read the results from AudioSystem, the file in dataDir and
 * AppFocus.
 */
#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppFocus.h"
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

    // Changed in memory only, so a file that still holds 1 after the return proves that the return
    // did not save.
    Prefs::SetInt("SaveTriggerActivated", 0);
    app::FocusChanged(world, true);
    EXPECT_FALSE(AudioSystem::Of(world).DevicePaused());
    EXPECT_NE(ReadText(file).find(R"("SaveTriggerActivated":1)"), std::string::npos) << "coming back writes nothing";
    Prefs::ResetForTests();
}

// The game hears each change once, before the preferences are written; a listener that goes
// (its component destroyed by another's handling) is not called.
TEST_F(Background, ListenersHearEachChangeOnceAndGoneOnesAreNotCalled) {
    std::vector<std::string> heard;
    // Declared ahead of both listeners because the first one captures it by reference, and its id
    // is known only once the second is added.
    int second = 0;
    const int first = AppFocus::AddChanged([&](bool focused) {
        heard.push_back(std::string("first ") + (focused ? "back" : "away"));
        AppFocus::RemoveChanged(second);
    });
    second = AppFocus::AddChanged([&](bool) { heard.push_back("second"); });
    app::FocusChanged(world, false);
    // Focus is already lost, so this repeat adds no second "first away".
    app::FocusChanged(world, false);
    EXPECT_FALSE(AppFocus::Focused());
    AppFocus::RemoveChanged(first);
    app::FocusChanged(world, true);
    EXPECT_EQ(heard, std::vector<std::string>{"first away"});
    EXPECT_TRUE(AppFocus::Focused());
}

} // namespace
} // namespace locura::test
