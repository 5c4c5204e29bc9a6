#include "engine/app/FrameLoop.h"

#include "engine/app/ScriptRunner.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

#include <deque>

namespace locura::app {
namespace {

/// A backend whose frames take the times it is given (the last one repeats).
class ScriptedTimeBackend final : public AppBackend {
public:
    explicit ScriptedTimeBackend(std::deque<float> seconds) : seconds(std::move(seconds)) {}
    float NextFrameSeconds() override {
        const float next = seconds.front();
        if (seconds.size() > 1) seconds.pop_front();
        return next;
    }
    bool PumpEvents(const InputSink&) override { return true; }
    void EndFrame() override {}

private:
    std::deque<float> seconds;
};

class FrameLoopTest : public test::TestWorld {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { Make("Player")->SetFileId("player"); }

    /// Runs `text` as the script of a loop over `backend` until the script quits.
    void RunScript(std::string_view text, AppBackend& backend, std::optional<float> fixed) {
        Script script;
        std::string error;
        ASSERT_TRUE(ScriptParser::Parse(text, "loop.script", script, error)) << error;
        ScriptRunner runner(std::move(script), nullptr);
        FrameLoop loop(world, backend, nullptr, &runner, FrameLimits{}, fixed);
        loop.Run([] { return false; });
    }
    const LogLine& PrintLine(int nth) const {
        int seen = 0;
        for (const LogLine& line : log.Lines())
            if (line.text.starts_with("print ") && seen++ == nth) return line;
        ADD_FAILURE() << "no print line " << nth << "\n" << log.Dump();
        return log.Lines().front();
    }
};

// A script line acts in the frame whose real time reaches its own, and its log line carries
// that frame's number and clock, not the previous frame's.
TEST_F(FrameLoopTest, ScriptLinesAreStampedWithTheFrameTheyActIn) {
    ScriptedTimeBackend backend({kFrame});
    RunScript("0.40 print player SceneObject active\n1.00 quit\n", backend, std::nullopt);
    const LogLine& line = PrintLine(0);
    EXPECT_EQ(line.frame, 24) << "24 frames of 1/60 s reach 0.40";
    EXPECT_NEAR(line.realTime, 0.40, 1e-5);
    EXPECT_NEAR(line.clock, 0.40, 1e-5);
}

// However long the first frame takes (loading shaders and fonts on a busy machine), a run with a
// fixed frame time puts each line in the frame it would have headless, never two lines that
// are apart in the script into one frame.
TEST_F(FrameLoopTest, AFixedFrameTimeKeepsLinesInTheirOwnFramesWhenTheFirstFrameIsSlow) {
    for (float firstFrame : {kFrame, 0.45f, 0.7f, 3.0f}) {
        log.Clear();
        Time::Reset();
        ScriptedTimeBackend backend({firstFrame, kFrame});
        RunScript("0.05 print player SceneObject active\n"
                  "0.40 print player SceneObject active\n"
                  "0.45 print player SceneObject active\n"
                  "0.60 quit\n",
                  backend, kFrame);
        EXPECT_EQ(PrintLine(0).frame, 3) << "first frame " << firstFrame << " s";
        EXPECT_EQ(PrintLine(1).frame, 24) << "first frame " << firstFrame << " s";
        EXPECT_EQ(PrintLine(2).frame, 27) << "first frame " << firstFrame << " s";
    }
}

TEST_F(FrameLoopTest, StopsAtTheFrameLimitOrWhenAskedTo) {
    ScriptedTimeBackend backend({kFrame});
    FrameLoop limited(world, backend, nullptr, nullptr, FrameLimits{5, std::nullopt});
    EXPECT_EQ(limited.Run([] { return false; }), 5);
    int asked = 0;
    FrameLoop stopped(world, backend, nullptr, nullptr, FrameLimits{});
    EXPECT_EQ(stopped.Run([&] { return ++asked > 3; }), 1) << "the stop is asked before and during each frame";
}

// The browser calls one step per animation frame: the steps run the same frames as Run, and
// once the run is over a step runs nothing more, however often the page still calls it.
TEST_F(FrameLoopTest, StepsRunTheFramesRunWouldAndNothingPastTheEnd) {
    ScriptedTimeBackend backend({kFrame});
    FrameLoop loop(world, backend, nullptr, nullptr, FrameLimits{3, std::nullopt});
    const auto never = [] { return false; };
    int steps = 0;
    while (loop.Step(never)) ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(loop.FramesRun(), 3);
    const long frame = Time::FrameCount();
    EXPECT_FALSE(loop.Step(never));
    EXPECT_EQ(loop.FramesRun(), 3);
    EXPECT_EQ(Time::FrameCount(), frame) << "a step after the end begins no frame";
}

} // namespace
} // namespace locura::app
