// The game as a player starts it: in a window when there is a display (Xvfb in CI), with
// screenshots from the command line and from the script; headless, a screenshot is one
// warning and the run goes on. The window runs skip when the binary finds no display.
#include "engine/render/ImageFile.h"
#include "tests/flows/FlowFixture.h"
#include "tests/support/ScopedEnv.h"

#include <glm/glm.hpp>
#include <optional>
#include <sstream>
#include <tuple>

namespace locura::flow {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

/// Mean brightness (0..255) of a part of the picture given in fractions, y from the top.
float Brightness(const Bitmap& image, glm::vec2 from, glm::vec2 to) {
    const int x0 = static_cast<int>(from.x * image.width), x1 = static_cast<int>(to.x * image.width);
    const int y0 = static_cast<int>(from.y * image.height), y1 = static_cast<int>(to.y * image.height);
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.At(x, y);
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        }
    return static_cast<float>(sum / std::max(1, (x1 - x0) * (y1 - y0)));
}

class WindowFlow : public FlowTest {
protected:
    /// The test room in a window of kWidth x kHeight, or nullopt (the test skips) without a display.
    std::optional<FlowResult> RunInWindow(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                                         "TestRoom", "--screen", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                         "--script", WriteFile("window.script", script)};
        args.insert(args.end(), extra.begin(), extra.end());
        FlowResult r = Run(args);
        if (r.First("No window (")) return std::nullopt;
        return r;
    }
    std::string Shot(const std::string& name) const { return (tempDir / name).string(); }
    static Bitmap Read(const std::string& path) {
        Bitmap image;
        std::string error;
        EXPECT_TRUE(ImageFile::Read(path, image, error)) << error;
        return image;
    }
};

TEST_F(WindowFlow, HeadlessScreenshotsAreOneWarningEachAndTheRunGoesOn) {
    FlowResult r = RunScript("FlowRoom", "0.10 screenshot " + Shot("early.png") + "\n0.30 quit\n",
                             {"--screenshot", Shot("last.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("WARN", "Screenshot not written: no GL context"), 2) << r.out;
    EXPECT_EQ(r.Count("WARN", "early.png"), 1);
    EXPECT_EQ(r.Count("WARN", "last.png"), 1);
    EXPECT_FALSE(std::filesystem::exists(Shot("early.png")));
    EXPECT_TRUE(r.First("Run ended after ")) << "the run is not cut short";
}

// With no display server the window run says so in one INFO line and nothing reaches standard
// error: no driver is probed, so no library complains there.
TEST_F(WindowFlow, WithoutADisplayTheRunSaysSoOnceAndStandardErrorStaysEmpty) {
    test::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), runtime("XDG_RUNTIME_DIR", nullptr);
    FlowResult r = Run({"--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", "TestRoom",
                        "--frames", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.Count("INFO", "No window (no display: neither DISPLAY nor WAYLAND_DISPLAY is set)"), 1) << r.out;
}

/// The "Start-up times:" line's steps, in the order given, with their clock and processor readings.
std::vector<std::tuple<std::string, double, double>> StartupSteps(const std::string& err) {
    std::vector<std::tuple<std::string, double, double>> steps;
    const auto at = err.find("Start-up times:");
    if (at == std::string::npos) return steps;
    std::istringstream words(err.substr(at + 15, err.find('\n', at) - at - 15));
    std::string step, times;
    while (words >> step >> times) {
        const auto slash = times.find('/');
        steps.emplace_back(step, std::stod(times.substr(0, slash)), std::stod(times.substr(slash + 1)));
    }
    return steps;
}

// Asked for, the run tells where its start went, step by step, on one line of standard error
// once the first frame is shown; the window's own steps only when a window opened.
TEST_F(WindowFlow, TheStartUpTimesLineNamesEveryStepOnceInOrder) {
    test::ScopedEnv asked("LOCURA_STARTUP_TIMES", "1");
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "headless");
        std::vector<std::string> args = {"--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(),
                                         "--screen", "640x360", "--frames", "3"};
        if (!window) args.push_back("--headless");
        FlowResult r = Run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
        if (window && r.First("No window (")) GTEST_SKIP() << "no display";
        const auto first = r.err.find("Start-up times:");
        EXPECT_EQ(r.err.find("Start-up times:", first + 1), std::string::npos) << "once: " << r.err;
        std::vector<std::string> expected = {"main", "sound", "scene", "shown"};
        if (window) expected.insert(expected.begin() + 1, {"video", "context", "renderer"});
        const auto steps = StartupSteps(r.err);
        ASSERT_EQ(steps.size(), expected.size()) << r.err;
        for (size_t i = 0; i < steps.size(); ++i) {
            const auto& [name, clock, cpu] = steps[i];
            EXPECT_EQ(name, expected[i]) << r.err;
            if (i == 0) continue;
            EXPECT_GE(clock, std::get<1>(steps[i - 1])) << name << ": " << r.err;
            EXPECT_GE(cpu, std::get<2>(steps[i - 1])) << name << ": " << r.err;
        }
        EXPECT_GT(std::get<2>(steps.back()), 0.0) << "the main thread's processor time: " << r.err;
    }
}

TEST_F(WindowFlow, ScreenshotLineNeedsAFile) {
    FlowResult r = RunScript("FlowRoom", "0.10 screenshot\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("flow.script:1: missing file"), std::string::npos) << r.err;
}

TEST_F(WindowFlow, TheLampLightsWhereItPointsAndTheControlsShow) {
    // The fade-in and the blinking ceiling light would change the picture between the shots.
    // The first frames load the font, the pictures and the shaders: the first shot waits well
    // past them.
    const std::string script = "0.05 call fade SceneObject Deactivate\n"
                               "0.05 call LuzTecho SceneObject Deactivate\n"
                               "1.00 screenshot " + Shot("lamp-on.png") + "\n" +
                               "1.05 call Linterna SceneObject Deactivate\n" +
                               "1.20 screenshot " + Shot("lamp-off.png") + "\n" + "1.30 quit\n";
    std::optional<FlowResult> r = RunInWindow(script, {"--screenshot", Shot("last.png")});
    if (!r) GTEST_SKIP() << "no display: the binary ran headless";
    ASSERT_EQ(r->exitCode, 0) << r->err << r->out;
    EXPECT_EQ(r->Count("ERROR", ""), 0) << r->out;
    EXPECT_EQ(r->Count("INFO", "Screenshot written: "), 3) << r->out;
    const Bitmap on = Read(Shot("lamp-on.png"));
    const Bitmap off = Read(Shot("lamp-off.png"));
    ASSERT_EQ(on.width, kWidth);
    ASSERT_EQ(on.height, kHeight);

    // The lamp points ahead and a little down: the floor in the middle of the view.
    const glm::vec2 coneFrom(0.35f, 0.6f), coneTo(0.65f, 0.85f);
    const glm::vec2 sideFrom(0.0f, 0.3f), sideTo(0.05f, 0.45f);
    EXPECT_GT(Brightness(on, coneFrom, coneTo), Brightness(off, coneFrom, coneTo) + 6) << "the lamp adds light";
    EXPECT_GT(Brightness(on, coneFrom, coneTo), Brightness(on, sideFrom, sideTo) + 6) << "more in the cone than beside it";

    // The joystick's knob (bottom left) is drawn over the view, lighter than the room.
    EXPECT_GT(Brightness(on, {0.1f, 0.7f}, {0.16f, 0.8f}), Brightness(on, coneFrom, coneTo) + 20);
}

} // namespace
} // namespace locura::flow
