/*
 * Checks the pause panel and its hold on game time: pausing, resuming, returning to the menu,
 * changing scene while paused and losing the app's focus. The level holds a routine that counts
 * game seconds and a madness value, so the tests can see that time really stands still and not
 * just that a flag is set. Pausing sets the global time scale, which outlives a scene; a newly
 * started level therefore has to set it again.
 */
#include "engine/core/AppFocus.h"
#include "engine/core/Routine.h"
#include "game/MisScripts/Pausa.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "game/MisScripts/PausaJuego.h"
#include "tests/game/MisScripts/FlowFixture.h"

namespace locura::test {
namespace {

// Counts game seconds in a routine, the way every game-time wait of the game runs.
class GameClockWatcher final : public Component {
public:
    int ticks = 0;
    void OnStart() override { StartRoutine(Tick()); }
    Routine Tick() {
        // Each round waits anew in game time, so at time scale 0 the count stops and later goes on
        // from the unfinished wait.
        for (;;) {
            co_await Wait{0.5f};
            ++ticks;
        }
    }
};

class Pause : public FlowFixture {
protected:
    Pausa* pausa = nullptr;
    SceneObject* panel = nullptr;
    GameClockWatcher* watcher = nullptr;
    LocuraSystem* madness = nullptr;
    void SetUp() override {
        FlowFixture::SetUp();
        // Runs again each time "Nivel" is loaded and points the members at the new level's
        // objects. After a reload, pausa and panel are therefore the new ones, not those that were
        // destroyed.
        AddFlowScene("Nivel", [this](World& w, Scene& s) {
            panel = w.CreateStagedObject(s, "PanelPausa");
            SceneObject* hud = w.CreateStagedObject(s, "HUD");
            pausa = hud->AddComponent<Pausa>();
            pausa->settingsPanel = panel;
            hud->AddComponent<PausaJuego>();
            watcher = hud->AddComponent<GameClockWatcher>();
            madness = hud->AddComponent<LocuraSystem>();
        });
        Load("Nivel");
    }
};

TEST_F(Pause, PauseStopsGameTimeAndResumeLetsItRun) {
    EXPECT_FALSE(panel->ActiveSelf()) << "hidden on the first frame";
    StepSeconds(1.01);
    EXPECT_EQ(watcher->ticks, 2);
    pausa->PauseGame();
    // A second pause must leave the state as it is; it still logs, hence the count of 2 below.
    pausa->PauseGame();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(pausa->isPaused);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "Juego pausado. Escala de tiempo: 0"), 2);
    const double clock = Time::Clock();
    const float locura = madness->locuraActual;
    StepSeconds(3);
    EXPECT_EQ(watcher->ticks, 2) << "waits stand still";
    EXPECT_EQ(madness->locuraActual, locura) << "so does madness";
    EXPECT_EQ(Time::Clock(), clock);
    pausa->ResumeGame();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(pausa->isPaused);
    EXPECT_EQ(log.Count(LogLevel::Info, "Juego reanudado. Escala de tiempo: 1"), 1);
    // The 0.01 s left over before the pause still counts: 2.02 s of game time in all give 4 ticks
    // of 0.5 s.
    StepSeconds(1.01);
    EXPECT_EQ(watcher->ticks, 4);
}

TEST_F(Pause, ReturnToMenuRunsTimeAgainAndLoadsTheMenuAfterTheFade) {
    pausa->PauseGame();
    StepSeconds(1);
    pausa->ReturnToMenu();
    // Time has to run again at once, because the 2.3 s until the menu loads are measured on the
    // game clock.
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(log.Contains("Volviendo al menú desde la pausa"));
    const double pressed = Time::Clock();
    EXPECT_NEAR(StepUntilScene("Menu") - pressed, 2.3, 0.02);
}

TEST_F(Pause, ASceneLeftPausedStartsTheNextOneRunning) {
    pausa->PauseGame();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Nivel"));
    // Loading alone leaves the scale at 0; the new level sets it to 1 when it starts, in the frame
    // below.
    EXPECT_EQ(Time::TimeScale(), 0);
    StepFrames(1);
    EXPECT_EQ(Time::TimeScale(), 1);
    pausa->ResumeGame();
    EXPECT_EQ(Time::TimeScale(), 1) << "resume without a pause changes nothing";
}

// A call or a switch to another app pauses the level as the pause button would; coming back
// finds the panel showing and time still stopped. Leaving while paused says nothing more, and
// a level that has gone no longer hears the focus.
TEST_F(Pause, LosingFocusPausesAndComingBackKeepsThePanel) {
    StepSeconds(1.01);
    AppFocus::SetFocused(false);
    EXPECT_TRUE(pausa->isPaused);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0);
    StepSeconds(2);
    AppFocus::SetFocused(true);
    StepSeconds(2);
    EXPECT_TRUE(panel->ActiveSelf()) << "the player finds the pause, not a running game";
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_EQ(watcher->ticks, 2);
    // Losing focus during a pause must not log a second pause, so the total stays at the one from
    // the first loss.
    AppFocus::SetFocused(false);
    AppFocus::SetFocused(true);
    EXPECT_EQ(log.Count(LogLevel::Info, "Juego pausado"), 1) << "already paused";

    pausa->ResumeGame();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Nivel"));
    StepFrames(1);
    // Clears the first level's messages; if the destroyed level still heard the focus, the count
    // below would be 2.
    log.Clear();
    AppFocus::SetFocused(false);
    EXPECT_EQ(log.Count(LogLevel::Info, "Juego pausado"), 1) << "only the new level's pause\n" << log.Dump();

    // A level that starts while the app is away starts paused.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Nivel"));
    // Focus is still lost from the step above, so the level's start has to look at the current
    // state, as no new change will arrive.
    StepFrames(1);
    EXPECT_TRUE(pausa->isPaused);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0);
    // Focus is set through static calls and not held by the level, so it is given back before the
    // test ends.
    AppFocus::SetFocused(true);
}

} // namespace
} // namespace locura::test
