// Recording and replaying the test room headless: the replay prints the same log, stamps
// included, and writes the same sound, sample for sample, from the data folder the recorded
// run started with; recordings that are cut short or meant for other flags are refused before
// anything runs, in one line.
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace locura::flow {
namespace {

// Walking, looking with the mouse and a finger, sprinting, a crouch, and the player's place.
constexpr const char* kPlay = R"(0.20 print player Transform position
0.30 key down W
1.00 mouse down 0 500 200
1.10 mouse move 540 205
1.20 mouse move 600 190
1.30 mouse up 0 600 190
1.50 key down LeftShift
2.50 key up LeftShift
2.60 key up W
2.70 touch down 3 520 180
2.80 touch move 3 470 180
2.90 touch up 3 470 180
3.00 key down A
3.60 key up A
3.70 key down C
4.20 key up C
4.50 print player Transform position
4.50 print player Transform rotation
4.50 print player MovementController staminaLevel
5.00 quit
)";

std::string Bytes(const std::string& path) { return FileBytes(path); }

/// The log without the lines that name what the run was.
std::vector<std::string> GameLines(const std::string& out) {
    // Each prefix belongs to one side: a recording run names the file it writes, a replay names
    // the file it reads. Everything else stays in, stamps too, so a line that moved by one frame
    // makes the comparison fail.
    return LinesWithout(out, {"INFO Recording the run to ", "INFO Replaying "});
}

// Tests here first make a recording, then feed it, whole or altered, to a second run of the
// binary. The recordings and sound files lie in tempDir, the player's save file in dataDir.
class ReplayFlow : public FlowTest {
protected:
    std::string Path(const std::string& name) const { return (tempDir / name).string(); }
    // Plays kPlay in the test room with a fixed seed and screen size. Whatever a test wants in
    // dataDir must be there before this call, since the run starts from that folder.
    FlowResult Record(const std::string& recording, const std::string& wav) const {
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene", "TestRoom",
                    "--screen", "640x360", "--seed", "7", "--script", WriteFile("play.script", kPlay), "--audio-out", wav,
                    "--record", recording});
    }
    // Passes no scene, seed or data folder, because the recording holds them and the binary
    // refuses those flags beside --replay. `extra` goes at the end of the command line.
    FlowResult Replay(const std::string& recording, const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> args = {"--headless", "--content", LOCURA_CONTENT_DIR, "--replay", recording};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
};

TEST_F(ReplayFlow, AReplayPrintsTheSameLogAndWritesTheSameSound) {
    // The player chose Spanish: the recorded run starts from that save file, and so must the replay.
    {
        // The inner block closes the stream, which flushes the save file to disk before the game
        // is started and reads it.
        std::ofstream save(dataDir / "saveData.json", std::ios::binary);
        save << R"({"posX":0.0,"posY":0.0,"posZ":0.0,"nombreEscena":"","idioma":1})";
    }
    FlowResult recorded = Record(Path("run.rec"), Path("recorded.wav"));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err << recorded.out;
    EXPECT_EQ(recorded.Count("ERROR", ""), 0) << recorded.out;
    EXPECT_GE(recorded.Count("INFO", "Obteniendo idioma guardado: Espanol"), 1) << recorded.out;
    ASSERT_NE(Bytes(Path("run.rec")).find(" data saveData.json "), std::string::npos) << "the save file is kept";
    // Taken after the recorded run, which may itself write to the folder, so a later difference
    // can come from the replay alone.
    const std::string dataBefore = Bytes((dataDir / "saveData.json").string());

    FlowResult replayed = Replay(Path("run.rec"), {"--audio-out", Path("replayed.wav")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err << replayed.out;
    // The script quits at 5.00 s and a scripted headless run steps 60 frames a second: 5 x 60 =
    // 300.
    EXPECT_EQ(replayed.Count("INFO", "Replaying " + Path("run.rec") + ": 300 frames"), 1) << replayed.out;
    EXPECT_EQ(GameLines(replayed.out), GameLines(recorded.out));
    const std::vector<std::string> places = recorded.Texts("print player Transform.position");
    // kPlay prints the position at 0.20, before W goes down at 0.30, and again at 4.50, after the
    // walking keys are up. Equal places would mean the input never reached the player, and two
    // identical logs would then prove little.
    ASSERT_EQ(places.size(), 2u) << recorded.out;
    EXPECT_NE(places[0], places[1]) << "the player walked";
    const std::string sound = Bytes(Path("recorded.wav"));
    // At 4 bytes for each stereo sample pair, 44100 x 4 x 4 is 705600 bytes, or four seconds. That
    // leaves a second of slack and still rules out two empty files that would match each other.
    EXPECT_GT(sound.size(), 44100u * 4 * 4) << "five seconds of stereo sound";
    EXPECT_EQ(Bytes(Path("replayed.wav")), sound);
    EXPECT_EQ(Bytes((dataDir / "saveData.json").string()), dataBefore) << "a replay never touches the player's data";
}

TEST_F(ReplayFlow, ADeveloperAddsPrintLinesToAReplay) {
    ASSERT_EQ(Record(Path("run.rec"), Path("recorded.wav")).exitCode, 0);
    FlowResult replayed = Replay(Path("run.rec"), {"--script", WriteFile("checks.script", "2.0 print player Transform position\n")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err << replayed.out;
    // 2.0 s at 60 frames a second is frame 120. The recording's own prints fall at 0.20 and 4.50,
    // frames 12 and 270, so a match on this frame is the added line.
    const auto added = std::count_if(replayed.lines.begin(), replayed.lines.end(), [](const FlowLine& line) {
        return line.frame == 120 && line.text.starts_with("print player Transform.position = ");
    });
    EXPECT_EQ(added, 1) << "at its time among the recorded frames\n" << replayed.out;
    // kPlay has four print lines, one at 0.20 and three at 4.50; the added one makes five.
    EXPECT_EQ(replayed.Texts("print player").size(), 5u) << "the recording's own print lines still run";
}

TEST_F(ReplayFlow, ACutShortRecordingIsRefusedWithItsLineAndNothingRuns) {
    ASSERT_EQ(Record(Path("run.rec"), Path("recorded.wav")).exitCode, 0);
    const std::string whole = Bytes(Path("run.rec"));
    // Cuts just before the frame at two seconds, so the text ends with a complete line and its
    // newline.
    std::string cut = whole.substr(0, whole.find("2.000000 frame "));
    // With whole lines only, the number of newlines is also the number of the last line, which the
    // error must name.
    const int lines = static_cast<int>(std::count(cut.begin(), cut.end(), '\n'));

    const std::string atLine = WriteFile("cut.rec", cut);
    FlowResult r = Replay(atLine);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "locura: " + atLine + ":" + std::to_string(lines) +
                         ": the recording stops without its \"end\" line: it was cut short\n");
    EXPECT_EQ(r.First("Scene loaded"), nullptr) << "nothing ran";

    // The same cut plus a fragment without a newline. The fragment is one line further on, hence
    // `lines + 1`, and it gets a message of its own.
    const std::string inLine = WriteFile("cut-in-a-line.rec", cut + "2.000000 fra");
    r = Replay(inLine);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "locura: " + inLine + ":" + std::to_string(lines + 1) +
                         ": the recording stops in the middle of this line: it was cut short\n");
}

// A disk that fills up while recording: the run says so in one ERROR line and ends with a failure
// status, never as a recording that looks whole.
TEST_F(ReplayFlow, ARecordingThatCannotBeWrittenFailsTheRun) {
    // On Linux this device opens normally but fails each write as if the disk were full, so the
    // error comes during the run and not at the start.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    FlowResult r = Run({"--headless", "--content", FlowContent(), "--data-dir", dataDir.string(), "--scene", "FlowRoom",
                        "--frames", "30", "--record", "/dev/full"});
    // Status 1 marks a run that took place and failed; the refusals in the other tests end with 2.
    EXPECT_EQ(r.exitCode, 1) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", "Recording: cannot write \"/dev/full\": "), 1) << r.out;
    EXPECT_NE(r.First("Run ended after 30 frames"), nullptr) << "the game itself goes on";
}

// A recording comes from another machine: it writes no files where it names them, and a scene
// this game does not have is named as the recording's.
TEST_F(ReplayFlow, ARecordingWritesNoFilesAndNamesItsScene) {
    const std::string shot = Path("shot.png");
    FlowResult recorded = Run({"--headless", "--content", FlowContent(), "--data-dir", dataDir.string(), "--scene",
                               "FlowRoom", "--script", WriteFile("shot.script", "0.1 screenshot " + shot + "\n0.2 quit\n"),
                               "--record", Path("shot.rec")});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // A headless run has no GL context, so the screenshot line only warns here, yet it is still
    // recorded.
    EXPECT_EQ(recorded.Count("WARN", "Screenshot not written: no GL context"), 1) << recorded.out;

    FlowResult replayed = Run({"--headless", "--content", FlowContent(), "--replay", Path("shot.rec")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.Count("INFO", "its 1 screenshot lines are left out (a recording writes no files)"), 1) << replayed.out;
    // Had the replay tried the screenshot, the same warning would appear again; its absence shows
    // the line was dropped beforehand.
    EXPECT_EQ(replayed.Count("WARN", "Screenshot not written"), 0) << replayed.out;

    // The same recording against the shipped content, which has no "FlowRoom".
    FlowResult elsewhere = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--replay", Path("shot.rec")});
    EXPECT_EQ(elsewhere.exitCode, 2);
    EXPECT_EQ(elsewhere.err, "locura: --replay: the recorded scene \"FlowRoom\" is not one of the game's scenes\n");
}

TEST_F(ReplayFlow, FlagsThatTheRecordingHoldsAreRefusedBesideIt) {
    ASSERT_EQ(Record(Path("run.rec"), Path("recorded.wav")).exitCode, 0);
    // Each flag is tried alone on the same recording. The --data-dir value is the very folder the
    // run was recorded with, so it is the flag's presence that is refused, even when its value
    // agrees.
    for (std::vector<std::string> flag : std::vector<std::vector<std::string>>{
             {"--scene", "FlowRoom"}, {"--seed", "3"}, {"--data-dir", dataDir.string()}, {"--record", Path("again.rec")}}) {
        FlowResult r = Replay(Path("run.rec"), flag);
        EXPECT_EQ(r.exitCode, 2) << flag[0];
        EXPECT_EQ(r.err, "locura: " + flag[0] + " cannot be given with --replay: the recording holds the run's own\n");
    }
    // Here the file cannot even be opened, so the run is refused at once with status 2, unlike a
    // disk that fills up later.
    FlowResult unwritable = Run({"--headless", "--content", FlowContent(), "--data-dir", dataDir.string(),
                                 "--scene", "FlowRoom", "--frames", "2", "--record", Path("no-such-folder/run.rec")});
    EXPECT_EQ(unwritable.exitCode, 2);
    // `rfind` from position 0 can match only at the start, so this checks the prefix and leaves
    // the reason after the colon open.
    EXPECT_EQ(unwritable.err.rfind("locura: --record: cannot write \"" + Path("no-such-folder/run.rec") + "\": ", 0), 0u)
        << unwritable.err;

    // The reverse mix-up: a recording handed over as a script is turned down at its second line,
    // with a hint at the right flag.
    FlowResult asScript = RunScript("FlowRoom", Bytes(Path("run.rec")));
    EXPECT_EQ(asScript.exitCode, 2);
    EXPECT_NE(asScript.err.find("flow.script:2: a recording's line: play a recording with --replay"), std::string::npos)
        << asScript.err;
}

} // namespace
} // namespace locura::flow
