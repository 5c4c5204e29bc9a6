/*
 * Checks when a fade request, a scene change timer or a loading screen loads its scene, by
 * stepping the clock and reading the log. The fixture registers small scenes that each stage their
 * own overlay and starts in one of them, so a successful load hands the shared instance to a new
 * overlay. A fade request logs its target at once; the load comes later as a "Scene loaded" line,
 * and the tests compare the clocks of the two. The timer tests reuse those scenes and put the
 * timer's own waits in front of the fade's.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/MisScripts/LoadingScreen.h"
#include "game/MisScripts/LoadingScript.h"
#include "game/MisScripts/SceneChangeTimer.h"
#include "game/MisScripts/UI/ScreenFade.h"
#include "tests/support/GameFixture.h"

namespace locura::test {
namespace {

class Fade : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto overlay = [](World& w, Scene& s) { w.CreateStagedObject(s, "Fade")->AddComponent<ScreenFade>(); };
        AddScene("Start", overlay);
        AddScene("Menu", overlay);
        AddScene("Quelva", overlay);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Start"));
        StepFrames(1);
        // Some tests wait for or count "Scene loaded" without a scene name, so lines from the
        // start-up must not be in the log.
        log.Clear();
    }
    ScreenFade& Overlay() { return *ScreenFade::Instance(); }
};

TEST_F(Fade, FadeOutLoadsAfterItsDelayNotEarlier) {
    double start = Time::Clock();
    Overlay().FadeOut("Menu");
    EXPECT_TRUE(log.Contains("Cambiando a la escena: Menu"));
    EXPECT_TRUE(Overlay().isFading);
    StepUntil([&] { return SceneManager::ActiveSceneName() == "Menu"; }, 400);
    double loadedAt = ClockOf("Scene loaded: Menu");
    EXPECT_GE(loadedAt - start, 2.3 - 1e-6);
    // A load can only happen in a frame, so it may come up to one frame after the 2.3 s have
    // passed. The 1e-6 covers rounding of the clock.
    EXPECT_LT(loadedAt - start, 2.3 + TestWorld::kDt + 1e-6);
}

TEST_F(Fade, LongFadeOutWaitsThreeSecondsAndSoDoesEveryLaterFadeOut) {
    double start = Time::Clock();
    Overlay().FadeOutLargo("Quelva");
    EXPECT_TRUE(log.Contains("Cambiando a la escena: Quelva"));
    EXPECT_TRUE(Overlay().isFadingLargo);
    EXPECT_FALSE(Overlay().isFading) << "the long fade-out does not set isFading";
    StepUntil([&] { return log.Contains("Scene loaded"); }, 400);
    EXPECT_NEAR(ClockOf("Scene loaded: Quelva") - start, 3.0, 0.02);

    // On a fresh overlay: the long request's own routine is stopped, a plain FadeOut follows.
    Overlay().FadeOutLargo("Menu");
    // This cancels the pending load but not what the long request left set on the overlay, so the
    // plain fade-out still takes 3.0 s instead of 2.3 s.
    Overlay().StopAllRoutines();
    start = Time::Clock();
    Overlay().FadeOut("Menu");
    // The scene is named here because the line for Quelva is still in the log; a bare "Scene
    // loaded" would match at once.
    StepUntil([&] { return log.Contains("Scene loaded: Menu"); }, 400);
    EXPECT_NEAR(ClockOf("Scene loaded: Menu") - start, 3.0, 0.02);
}

TEST_F(Fade, ALaterFadeOutRetargetsThePendingLoad) {
    double start = Time::Clock();
    Overlay().FadeOut("Menu");
    StepSeconds(1);
    Overlay().FadeOut("Quelva");
    // The clock reaches 4 s, beyond 1 + 2.3 = 3.3 s, when a load timed from the second request
    // would come. A single load at 2.3 s shows that the second request only swaps the target and
    // does not restart the wait.
    StepSeconds(3);
    EXPECT_EQ(log.Count("Scene loaded"), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("Scene loaded: Quelva"));
    EXPECT_NEAR(ClockOf("Scene loaded: Quelva") - start, 2.3, 0.02);
}

TEST_F(Fade, NoLoadWhileTimeScaleIsZero) {
    Overlay().FadeOut("Menu");
    Time::SetTimeScale(0);
    // More than twice the delay passes with no scaled time, so the wait must not move. After the
    // scale is restored, 2.4 s covers the whole 2.3 s.
    StepSeconds(5);
    EXPECT_FALSE(log.Contains("Scene loaded"));
    Time::SetTimeScale(1);
    StepSeconds(2.4);
    EXPECT_TRUE(log.Contains("Scene loaded: Menu"));
}

TEST_F(Fade, UnknownSceneFadesThenFails) {
    // The name is not checked when the fade is requested. The failure shows only after the 2.3 s
    // wait, and the old scene stays active.
    Overlay().FadeOut("Nowhere");
    StepSeconds(2.5);
    EXPECT_EQ(log.Count(LogLevel::Error, "Scene load failed: Nowhere"), 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Start");
}

TEST_F(Fade, ASecondOverlayRemovesItselfAndTheNextSceneTakesOver) {
    ScreenFade* first = &Overlay();
    SceneObject* second = world.CreateObject("Fade2");
    // The raw pointer would dangle once the object is destroyed; the Ref turns false instead. No
    // frame is stepped before the check, so the removal happens while the component is being
    // added.
    Ref<SceneObject> secondRef(second);
    second->AddComponent<ScreenFade>();
    EXPECT_FALSE(secondRef) << "the newcomer destroyed its own object";
    EXPECT_EQ(ScreenFade::Instance(), first);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    ASSERT_NE(ScreenFade::Instance(), nullptr);
    // The old overlay went with its scene, so its pointer is only compared here and must not be
    // dereferenced.
    EXPECT_NE(ScreenFade::Instance(), first);
}

TEST_F(Fade, FadeOutCompletoWithoutAnimatorLoadsAtOnce) {
    // The fixture's overlays carry no Animator, so there is no clip to wait for: one warning, then
    // the load by the next frame instead of after a delay.
    Overlay().FadeOutCompleto("Menu");
    EXPECT_EQ(log.Count(LogLevel::Warn, "ScreenFade"), 1);
    StepFrames(1);
    EXPECT_TRUE(log.Contains("Scene loaded: Menu"));
}

class Timer : public Fade {
protected:
    // The caller changes the other fields on the returned timer before it steps a frame; what it
    // leaves alone keeps its default, such as the 5 s countdown.
    SceneChangeTimer* MakeTimer(const std::string& scene) {
        auto* t = world.CreateObject("Timer")->AddComponent<SceneChangeTimer>();
        t->sceneName = scene;
        return t;
    }
};

TEST_F(Timer, DefaultsChangeAfterCountdownDelayAndFade) {
    MakeTimer("Menu");
    const double start = Time::Clock();
    StepUntil([&] { return log.Contains("Scene loaded"); }, 1000);
    // 5 s of countdown, ChangeScene in the next frame, 1.5 s, then the fade's 2.3 s.
    double fadeAt = ClockOf("Cambiando a la escena: Menu") - start;
    // With frames of 1/60 s this is 5 + 0.033 + 1.5 = 6.533 s, and the scene follows at about
    // 8.833 s.
    EXPECT_NEAR(fadeAt, 5.0 + 2 * TestWorld::kDt + 1.5, 0.02);
    EXPECT_NEAR(ClockOf("Scene loaded: Menu") - start, fadeAt + 2.3, 0.02);
    EXPECT_EQ(log.Count("Cambiando a la escena"), 1) << "at most one change";
}

TEST_F(Timer, WithoutTimerOnlyAZeroCountdownChanges) {
    auto* t = MakeTimer("Menu");
    t->useTimer = false;
    StepFrames(1);
    t->StartTimer();
    // Twice the default countdown, so a timer that still ran would have asked for the scene by
    // now.
    StepSeconds(10);
    EXPECT_FALSE(log.Contains("Cambiando a la escena")) << "the countdown never advances";
    t->timeToChange = 0;
    // A countdown already at zero needs no ticking: 1.5 s of delay and 2.3 s of fade make 3.8 s,
    // just inside these 4 s.
    StepSeconds(4);
    EXPECT_TRUE(log.Contains("Scene loaded: Menu"));
}

TEST_F(Timer, InvalidNameWarnsEveryFrame) {
    MakeTimer("NoSuchScene")->timeToChange = 0.1f;
    // Ten frames remain once the 0.1 s countdown ends. Expecting at least 8 warnings leaves room
    // for the frames spent on noticing it.
    StepSeconds(0.1 + 10 * TestWorld::kDt);
    EXPECT_GE(log.Count(LogLevel::Warn, "NoSuchScene"), 8);
    MakeTimer("")->timeToChange = 0;
    log.Clear();
    StepFrames(3);
    EXPECT_GE(log.Count(LogLevel::Warn, "SceneChangeTimer"), 3);
    EXPECT_FALSE(log.Contains("Cambiando a la escena"));
}

TEST_F(Timer, WaitForFadeEndUsesTheCompleteFade) {
    auto* t = MakeTimer("Menu");
    t->timeToChange = 0;
    t->waitForFadeEnd = true;
    // Just past the 1.5 s delay, when the fade is requested. Its log text differs from the plain
    // fade's, which tells the two paths apart.
    StepSeconds(1.6);
    EXPECT_TRUE(log.Contains("Fundido completo hacia la escena: Menu"));
}

TEST_F(Fade, LoadingScreenSwitchesWhenTheBackgroundLoadEnds) {
    auto* loading = world.CreateObject("Loading")->AddComponent<LoadingScreen>();
    loading->sceneToLoad = "Quelva";
    // Ten frames are far fewer than the roughly 138 a 2.3 s fade takes, so the switch cannot have
    // gone through the overlay.
    StepUntil([&] { return SceneManager::ActiveSceneName() == "Quelva"; }, 10);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Quelva");
    EXPECT_FALSE(log.Contains("Cambiando a la escena")) << "no fade";
}

TEST_F(Fade, LoadingScreenShowsItsProgressAndHoldsItsPictureItsMinimumTime) {
    SceneObject* screen = world.CreateObject("Loading");
    // Kept inactive while it is set up, so the component cannot start before it has its scene, bar
    // and minimum time.
    screen->SetActive(false);
    auto* loading = screen->AddComponent<LoadingScreen>();
    Slider* bar = world.CreateObject("Bar")->AddComponent<Slider>();
    loading->sceneToLoad = "Quelva";
    loading->loadingBar = bar;
    loading->minimumSeconds = 1.0f;
    screen->SetActive(true);
    StepFrames(1);
    EXPECT_TRUE(log.Contains("LoadingScreen: cargando la escena Quelva"));
    StepFrames(1);
    EXPECT_TRUE(log.Contains("LoadingScreen: escena Quelva lista"));
    // 0.9 / 0.95 is about 0.947: the scene is ready, yet the bar stays short of full while the
    // minimum time runs.
    EXPECT_NEAR(bar->Value(), 0.9f / 0.95f, 1e-4) << "ready, waiting for its picture's time";
    const double start = ClockOf("LoadingScreen: cargando la escena Quelva");
    StepUntil([&] { return SceneManager::ActiveSceneName() == "Quelva"; }, 200);
    EXPECT_GE(ClockOf("Scene loaded: Quelva") - start, 1.0 - 1e-6) << "not before its minimum time";
    EXPECT_LT(ClockOf("Scene loaded: Quelva") - start, 1.0 + 3 * TestWorld::kDt);
}

TEST_F(Fade, LoadingScreenOfASceneNotInTheGameGoesBackToTheMenu) {
    auto* loading = world.CreateObject("Loading")->AddComponent<LoadingScreen>();
    loading->sceneToLoad = "Nowhere";
    // The fallback needs no fade either, as 20 frames are too few for one.
    StepUntil([&] { return SceneManager::ActiveSceneName() == "Menu"; }, 20);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu") << "the player is not left on the picture";
    EXPECT_TRUE(log.Contains("LoadingScreen: no se pudo cargar la escena \"Nowhere\"; se vuelve al menú"));
}

TEST_F(Fade, LoadingScriptHidesItsObjectAfterItsWait) {
    SceneObject* overlay = world.CreateObject("LoadingOverlay");
    SceneObject* child = world.CreateObject("Spinner");
    child->SetParent(overlay);
    overlay->AddComponent<LoadingScript>()->timeToWait = 0.5f;
    StepSeconds(0.45);
    EXPECT_TRUE(overlay->ActiveSelf());
    StepSeconds(0.1);
    EXPECT_FALSE(overlay->ActiveSelf());
    // The child is never hidden itself; it goes dark through its parent, so the check reads the
    // state in the hierarchy.
    EXPECT_FALSE(child->ActiveInHierarchy());
}

} // namespace
} // namespace locura::test
