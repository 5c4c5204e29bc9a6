// The shipped test room left alone: madness rises to its maximum in about fifty seconds (the
// room slows it so a player has time to try things: 2 a second instead of 10), the
// player dies with the looping laugh, and "GameOver" loads 1.5 s + 2.3 s later. The run is
// also mixed into a WAV file, which must hold sound while the player lives and dies.
#include "tests/engine/audio/AudioFixture.h"
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace locura::flow {
namespace {

// Runs the binary in the test room with one script of timed prints, then checks the log lines and
// the WAV it leaves behind. RunRoom takes the seed and the sound path, and Bytes reads a WAV back
// whole so two runs can be compared. The script has no quit line: the 55 seconds on the command
// line end the run, which leaves room for a death soon after 50 s and the scene load 3.8 s later.
// The prints at 52 s fall between those two events.
constexpr const char* kScript = R"(4.00 print player LocuraSystem locuraActual
52.00 print player LocuraSystem isDead
52.00 print player AudioSource clip
52.00 print player AudioSource loop
52.00 print player AudioSource isPlaying
52.00 print player PlayerSoundController locuraSounds
)";

class MadnessFlow : public FlowTest {
protected:
    std::string wavPath() const { return (tempDir / "run.wav").string(); }
    FlowResult RunRoom(const std::string& seed, const std::string& wav) const {
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", "TestRoom",
                    "--seconds", "55", "--seed", seed, "--audio-out", wav, "--script",
                    WriteFile("madness.script", kScript)});
    }
    // Binary mode keeps the samples untranslated. A file that cannot be opened gives an empty
    // string.
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(MadnessFlow, LeftAloneThePlayerDiesOfMadnessWithTheLaughAndGameOverLoads) {
    FlowResult r = RunRoom("5", wavPath());
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Count("WARN", ""), 0) << r.out;
    // At 2 a rise, 6 means three rises by 4.00 s: the fourth lands just after the print, since
    // each rise may come up to a frame late.
    EXPECT_EQ(r.Texts("print player LocuraSystem.locuraActual"),
              std::vector<std::string>{"print player LocuraSystem.locuraActual = 6"});

    const FlowLine* death = r.First("La locura actual alcanzó el máximo");
    ASSERT_NE(death, nullptr) << r.out;
    EXPECT_GE(death->clock, 50.0);
    // The bound is about 50.83 s, one frame of 1/60 s for each of the fifty rises.
    EXPECT_LT(death->clock, 50.0 + 50.0 / 60 + 1e-3) << "fifty rises of a second, each at most a frame late";
    const FlowLine* fade = r.First("Cambiando a la escena: GameOver");
    const FlowLine* loaded = r.First("Scene loaded: GameOver");
    ASSERT_NE(fade, nullptr) << r.out;
    ASSERT_NE(loaded, nullptr) << r.out;
    const double frame = 1.0 / 60;
    EXPECT_NEAR(fade->clock - death->clock, 1.5, frame + 1e-3);
    // Two waits follow one another here, so two frames of lateness are allowed where the fade
    // alone gets one.
    EXPECT_NEAR(loaded->clock - death->clock, 1.5 + 2.3, 2 * frame + 1e-3);
    EXPECT_EQ(r.Count("INFO", "Scene loaded"), 2) << "the room, then GameOver, once";

    EXPECT_EQ(r.Texts("print player LocuraSystem.isDead"),
              std::vector<std::string>{"print player LocuraSystem.isDead = true"});
    EXPECT_EQ(r.Texts("print player AudioSource."),
              (std::vector<std::string>{"print player AudioSource.clip = {\"asset\":\"audio/laugh_mad.wav\"}",
                                        "print player AudioSource.loop = true",
                                        "print player AudioSource.isPlaying = true"}));

    test::SoundFile wav = test::ReadSound(wavPath());
    ASSERT_EQ(wav.info.samplerate, 44100);
    ASSERT_EQ(wav.info.channels, 2);
    // The 0.02 s margin is a little over one frame of 1/60 s.
    EXPECT_NEAR(static_cast<double>(wav.Frames()) / wav.info.samplerate, 55.0, 0.02);
    EXPECT_GT(wav.Rms(0, 0, 5), 0.01) << "breathing";
    EXPECT_GT(wav.Rms(0, 25, 50), 0.01) << "the madness sounds";
    EXPECT_GT(wav.Rms(0, death->clock + 2.5, loaded->clock - 0.1), 0.01) << "the laugh, after the last madness clip ends";
    EXPECT_LT(wav.Rms(0, loaded->clock + 0.1, 55), 1e-4) << "the game-over screen is silent";
}

TEST_F(MadnessFlow, TheSameSeedRepeatsTheRunLineForLineAndSampleForSample) {
    const std::string first = (tempDir / "first.wav").string(), second = (tempDir / "second.wav").string();
    FlowResult a = RunRoom("11", first);
    FlowResult b = RunRoom("11", second);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // The two runs write to different WAV names, so this also requires the output not to mention
    // the path.
    EXPECT_EQ(a.out, b.out);
    // Two missing files would both read as empty and compare equal, so the first must hold
    // something.
    EXPECT_FALSE(Bytes(first).empty());
    EXPECT_EQ(Bytes(first), Bytes(second));

    // Another seed shuffles the madness clips into other orders (for some of these seeds).
    std::vector<std::string> orders;
    for (const char* seed : {"1", "2", "3", "4"}) {
        FlowResult c = RunRoom(seed, (tempDir / "other.wav").string());
        ASSERT_EQ(c.exitCode, 0) << c.err;
        orders.push_back(c.Texts("print player PlayerSoundController.locuraSounds").at(0));
    }
    // std::unique drops only adjacent repeats, so equal orders have to be sorted together first:
    // A, B, A, B becomes A, A, B, B and counts as 2.
    std::sort(orders.begin(), orders.end());
    EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 1);
}

TEST_F(MadnessFlow, AnAudioFileThatCannotBeMadeStopsTheRunWithOneLine) {
    // The test never creates no-such-folder, so the WAV cannot be opened there.
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "TestRoom", "--frames", "3", "--audio-out", (tempDir / "no-such-folder" / "run.wav").string()});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--audio-out: "), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.First("Scene loaded"), nullptr) << "nothing ran";
}

} // namespace
} // namespace locura::flow
