// A game played in the window with a real mouse and keyboard (xdotool on the test display):
// walking, looking, sprinting and crouching through the test room until madness kills the
// player, recorded with the window's own frame times. Replayed headless, it prints the same
// log (the window's line aside), stamps and the player's places included, and writes the same
// sound. The play itself
// is paced by sleeps, but nothing checked depends on when its events land: the recording holds
// whatever frames they fell on, and the run waits for the death, not for a moment.
#include "tests/flows/FlowFixture.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace locura::flow {
namespace {

using namespace std::chrono_literals;

// Small, so software GL keeps frames short even on a loaded machine: the game clock only
// falls behind the wall clock when a frame outlasts 0.1 s.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

std::string Bytes(const std::string& path) { return FileBytes(path); }

/// The log without the lines that name what the run was.
std::vector<std::string> GameLines(const std::string& out) {
    return LinesWithout(out, {"INFO Window ", "INFO Recording the run to ", "INFO Replaying "});
}

bool Xdotool(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

class ReplayWindow : public FlowTest {
protected:
    std::string Path(const std::string& name) const { return (tempDir / name).string(); }

    /// Waits until the game's output holds `text` (or `otherwise`), at most `limit`.
    bool WaitFor(const std::string& text, std::chrono::seconds limit, const std::string& otherwise = "\x01") const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const std::string out = OutputSoFar();
            if (out.find(text) != std::string::npos || out.find(otherwise) != std::string::npos) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    /// A round of play over the window `id`: walk, sprint, look by dragging on the right half,
    /// step sideways, crouch.
    static void PlayARound(const std::string& id) {
        const auto at = [&](int x, int y) { return "mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y); };
        Xdotool(at(kWidth * 3 / 4, kHeight / 2));
        Xdotool("keydown w");
        std::this_thread::sleep_for(800ms);
        Xdotool("keydown shift");
        std::this_thread::sleep_for(700ms);
        Xdotool("keyup shift");
        Xdotool("keyup w");
        Xdotool(at(kWidth * 3 / 4, kHeight / 2) + " mousedown 1");
        for (int step = 1; step <= 4; ++step) {
            std::this_thread::sleep_for(60ms);
            Xdotool(at(kWidth * 3 / 4 + 12 * step, kHeight / 2 - 2 * step));
        }
        Xdotool("mouseup 1");
        Xdotool("keydown a");
        std::this_thread::sleep_for(400ms);
        Xdotool("keyup a");
        Xdotool("keydown c");
        std::this_thread::sleep_for(300ms);
        Xdotool("keyup c");
    }
};

TEST_F(ReplayWindow, APlayerInTheWindowUntilDeathReplaysHeadlessToTheSameLogAndSound) {
    if (!std::getenv("DISPLAY") || !Xdotool("version")) GTEST_SKIP() << "needs a display and xdotool";
    // Where the player stands and looks along the way: recorded with the run, printed again by the replay.
    std::string places;
    for (int second = 10; second <= 40; second += 10)
        places += std::to_string(second) + " print player Transform position\n" + std::to_string(second) +
                  " print player Transform rotation\n";
    const int pid = Start({"--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", "TestRoom",
                           "--screen", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--record", Path("play.rec"),
                           "--audio-out", Path("played.wav"), "--script", WriteFile("places.script", places)});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor("INFO Window ", 60s, "No window (")) << OutputSoFar();
    if (OutputSoFar().find("No window (") != std::string::npos) {
        kill(pid, SIGTERM);
        Wait(pid);
        GTEST_SKIP() << "the binary found no display";
    }
    std::string id;
    for (int tries = 0; tries < 100 && id.empty(); ++tries) {
        id = Capture("xdotool search --pid " + std::to_string(pid) + " 2>/dev/null | head -n 1");
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        if (id.empty()) std::this_thread::sleep_for(100ms);
    }
    if (id.empty()) kill(pid, SIGTERM);
    ASSERT_FALSE(id.empty()) << "the game's window is not found";

    // Madness fills in about fifty seconds of game time.
    const auto giveUp = std::chrono::steady_clock::now() + 240s;
    while (OutputSoFar().find("Scene loaded: GameOver") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        PlayARound(id);
    Xdotool("mousemove --window " + id + " 10 10 key Escape");
    if (!WaitFor("Run ended after ", 30s)) kill(pid, SIGTERM);
    FlowResult played = Wait(pid);
    ASSERT_EQ(played.exitCode, 0) << played.err << played.out;
    ASSERT_NE(played.First("La locura actual alcanzó el máximo"), nullptr) << "the player died\n" << played.out;
    ASSERT_NE(played.First("Scene loaded: GameOver"), nullptr) << played.out;
    EXPECT_EQ(played.Count("ERROR", ""), 0) << played.out;
    const std::vector<std::string> positions = played.Texts("print player Transform.position");
    ASSERT_EQ(positions.size(), 4u) << played.out;
    EXPECT_NE(positions.front(), positions.back()) << "the player walked";
    EXPECT_EQ(played.Count("INFO", "Script run: every frame steps a fixed"), 0) << "the window's own frame times";

    const std::string recording = Bytes(Path("play.rec"));
    for (const char* line : {" key down W\n", " key down LeftShift\n", " key down A\n", " key down C\n", " mouse down 0 ",
                             " mouse move ", " mouse up 0 "})
        EXPECT_NE(recording.find(line), std::string::npos) << "the recording holds \"" << line << "\"";
    EXPECT_NE(recording.find(" window yes\n"), std::string::npos);

    FlowResult replayed = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--replay", Path("play.rec"), "--audio-out",
                               Path("replayed.wav")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err << replayed.out;
    EXPECT_EQ(GameLines(replayed.out), GameLines(played.out));
    const std::string sound = Bytes(Path("played.wav"));
    EXPECT_GT(sound.size(), 44100u * 4 * 50) << "fifty seconds and more of stereo sound";
    EXPECT_TRUE(Bytes(Path("replayed.wav")) == sound) << "the same sound, sample for sample";
}

} // namespace
} // namespace locura::flow
