// Recordings: the lines a recorder writes come back from the reader as the same frames,
// events, data files and script lines, bit for bit; a recording that is cut short, changed,
// made by another version or unsafe is refused in one line naming the file and the line; a
// run that crashes still ends its recording with the signal.
#include "engine/app/Recorder.h"
#include "engine/app/Recording.h"
#include "engine/app/ReplayBackend.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace locura::app {
namespace {

using Kind = InputEvent::Kind;
using Verb = ScriptCommand::Verb;

// Goes into the header and is also the version the reader is told to accept, so only a recording
// whose text was altered can disagree with it.
constexpr const char* kVersion = "0.1.0";

// Position comes before finger and button, so a key event passes four zeros ahead of its key name.
InputEvent Event(Kind kind, float x = 0, float y = 0, int finger = 0, int button = 0, std::string key = "") {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.finger = finger;
    e.button = button;
    e.key = std::move(key);
    return e;
}

// Gives each test a folder named after the process id, so test processes running at the same time
// do not write over each other's recording.
class RecordingTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string path;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("locura-recording-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "run.rec").string();
    }
    void TearDown() override {
        // The screen size is shared by the whole process and both recording and replay change it,
        // so it is put back for the tests that follow.
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        std::filesystem::remove_all(dir);
    }

    static ScriptCommand::Recorded Header() {
        ScriptCommand::Recorded h;
        h.version = kVersion;
        // The largest 64-bit unsigned value: it would not survive a trip through a signed integer
        // or a double. The scene name below has a space, so it has to be quoted in the header
        // line.
        h.seed = 18446744073709551615ull;
        h.scene = "Test Room";
        h.width = 640;
        h.height = 360;
        h.window = true;
        return h;
    }

    /// Two frames of a short run: every kind of line the recorder writes.
    void RecordTwoFrames() {
        std::string error;
        std::unique_ptr<Recorder> r = Recorder::Open(path, error);
        ASSERT_TRUE(r) << error;
        Screen::SetSize(640, 360);
        // The contents hold a comment sign, quotes, line breaks, a tab and a control byte, each of
        // which would break a line-based text format if it were not escaped.
        r->WriteHeader(Header(), {{"prefs.json", "{\"a\":\"#1\"}\n"}, {"save data.json", "line\n\"two\"\t\x01"}});
        std::vector<InputEvent> applied;
        // The tap returns a sink that notes each event for the recording and then hands it to the
        // sink given here.
        InputSink sink = r->Tap([&](const InputEvent& e) { applied.push_back(e); });
        sink(Event(Kind::TouchDown, 0.1f, 359.99f, 2));
        sink(Event(Kind::KeyDown, 0, 0, 0, 0, "LeftShift"));
        sink(Event(Kind::MouseMove, 1.0f / 3.0f, 2.0f / 3.0f));
        r->FocusChanged(false);
        const float first = 1.0f / 60.0f;
        // Takes the clock with this frame included, then the frame's own length. What came in
        // since the previous call belongs to the frame that begins here, so the three inputs and
        // the focus change above are read back as events of frame 0.
        r->FrameBegins(first, first);
        ScriptCommand print;
        print.verb = Verb::Print;
        print.text = "print player Transform position";
        r->CommandRan(print);  // ran in the second frame, before it began
        // Changed after the first frame began, so the recorder writes it as a window line of the
        // second frame, ahead of that frame's other lines.
        Screen::SetSize(800, 600);
        sink(Event(Kind::MouseUp, 5, 6, 0, 2));
        const float second = 0.0173f;
        r->FrameBegins(static_cast<double>(first) + second, second);
        EXPECT_TRUE(r->Finish(static_cast<double>(first) + second));
        EXPECT_EQ(applied.size(), 4u) << "the tap passes every event on";
    }

    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Drops the line breaks, and Join puts one after each line, so splitting and joining a text
    // that ends in a line break gives the same text back.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::string Join(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    // Parses under the fixed name "run.rec", so the expected errors can be spelled out without the
    // temporary folder's path.
    static bool ReadBack(const std::string& text, Recording& out, std::string& error) {
        return RecordingReader::Parse(text, "run.rec", kVersion, out, error);
    }
};

TEST_F(RecordingTest, WhatIsRecordedReadsBackTheSameBitForBit) {
    RecordTwoFrames();
    Recording rec;
    std::string error;
    ASSERT_TRUE(RecordingReader::Load(path, kVersion, rec, error)) << error << "\n" << Read(path);

    EXPECT_EQ(rec.header.version, kVersion);
    EXPECT_EQ(rec.header.seed, 18446744073709551615ull);
    EXPECT_EQ(rec.header.scene, "Test Room");
    EXPECT_EQ(rec.header.width, 640);
    EXPECT_EQ(rec.header.height, 360);
    EXPECT_TRUE(rec.header.window);
    ASSERT_EQ(rec.data.size(), 2u);
    EXPECT_EQ(rec.data[0].name, "prefs.json");
    EXPECT_EQ(rec.data[0].bytes, "{\"a\":\"#1\"}\n");
    EXPECT_EQ(rec.data[1].name, "save data.json");
    EXPECT_EQ(rec.data[1].bytes, "line\n\"two\"\t\x01");

    ASSERT_EQ(rec.frames.size(), 2u);
    // Compared for exact equality, not nearness: a replay has to add up the same frame times as
    // the recorded run.
    EXPECT_EQ(rec.frames[0].seconds, 1.0f / 60.0f);
    EXPECT_EQ(rec.frames[1].seconds, 0.0173f);
    const auto& first = rec.frames[0].events;
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].input.kind, Kind::TouchDown);
    EXPECT_EQ(first[0].input.finger, 2);
    EXPECT_EQ(first[0].input.x, 0.1f);
    EXPECT_EQ(first[0].input.y, 359.99f);
    EXPECT_EQ(first[1].input.key, "LeftShift");
    EXPECT_EQ(first[2].input.kind, Kind::MouseMove);
    EXPECT_EQ(first[2].input.x, 1.0f / 3.0f);
    EXPECT_EQ(first[2].input.y, 2.0f / 3.0f);
    EXPECT_EQ(first[3].verb, Verb::Window);
    EXPECT_EQ(first[3].recorded.focused, std::optional<bool>(false));

    const auto& second = rec.frames[1].events;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].verb, Verb::Window) << "the new screen size comes first";
    EXPECT_EQ(second[0].recorded.width, 800);
    EXPECT_EQ(second[0].recorded.height, 600);
    EXPECT_EQ(second[1].input.kind, Kind::MouseUp);
    EXPECT_EQ(second[1].input.button, 2);

    ASSERT_EQ(rec.script.commands.size(), 1u);
    EXPECT_EQ(rec.script.commands[0].verb, Verb::Print);
    EXPECT_EQ(rec.script.commands[0].line, 12) << "among the lines of the frame it ran in";
    EXPECT_EQ(rec.crash, "");
}

TEST_F(RecordingTest, FloatsAreWrittenSoTheyReadBackExactly) {
    // The list runs from the smallest normal float to nearly the largest, with fractions that have
    // no exact decimal form. The text is read as a double and then narrowed, as the written digits
    // must still lead to the same float.
    for (float value : {0.0f, 1.0f / 60.0f, 0.1f, 1e-7f, 359.99997f, 1919.5f, -0.0f, 3.4e38f, 1.17549435e-38f}) {
        const std::string text = Recorder::FloatText(value);
        EXPECT_EQ(static_cast<float>(std::stod(text)), value) << text;
    }
    // A word is quoted when it would not be read back as one word: a space would split it, a #
    // would start a comment and an empty one would vanish.
    EXPECT_EQ(Recorder::WordText("TestRoom"), "TestRoom");
    EXPECT_EQ(Recorder::WordText("Test Room"), "\"Test Room\"");
    EXPECT_EQ(Recorder::WordText("a#b"), "\"a#b\"");
    EXPECT_EQ(Recorder::WordText(""), "\"\"");
}

// Each bad recording is refused with the line where it goes wrong.
TEST_F(RecordingTest, ABadRecordingIsRefusedWithItsFileAndLine) {
    RecordTwoFrames();
    const std::string good = Read(path);
    const std::vector<std::string> lines = Lines(good);
    // The cases below pick lines by index, so the layout is pinned first. If the recorder's lines
    // change, the test stops here instead of failing in cases that alter the wrong line.
    ASSERT_EQ(lines.size(), 14u) << good;
    ASSERT_TRUE(lines[7].find(" mouse move ") != std::string::npos) << good;
    ASSERT_TRUE(lines[9].find(" frame 0.0173") != std::string::npos) << good;
    const auto with = [&](size_t index, const std::string& line) {
        std::vector<std::string> changed = lines;
        changed[index] = line;
        return Join(changed);
    };
    const auto without = [&](size_t index) {
        std::vector<std::string> changed = lines;
        changed.erase(changed.begin() + static_cast<long>(index));
        return Join(changed);
    };
    std::string otherVersion = good;
    // The search text with its two spaces is 7 characters long, and so is its replacement.
    otherVersion.replace(otherVersion.find(" 0.1.0 "), 7, " 0.0.9 ");
    std::string unsafeName = with(2, "0.000000 data ../../.bashrc \"x\"");

    struct Case {
        std::string name;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "run.rec:1: not a recording: the file is empty"},
        {"a plain script", "# a script\n1 key down E\n", "run.rec:2: not a recording: its first line must be the \"recording\" header"},
        {"cut after a line", Join({lines.begin(), lines.end() - 1}),
         "run.rec:13: the recording stops without its \"end\" line: it was cut short"},
        {"cut in a line", good.substr(0, good.find(" mouse move ") + 8),
         "run.rec:8: the recording stops in the middle of this line: it was cut short"},
        {"another version", otherVersion,
         "run.rec:2: recorded by version 0.0.9 of the game; this is version 0.1.0: a recording plays only on the version "
         "that made it"},
        {"an input changed", with(6, lines[6].substr(0, lines[6].find("LeftShift")) + "E"),
         "run.rec:14: the recording was changed after it was made: its check does not match its lines"},
        {"a frame time changed", with(4, "0.016667 frame 0.02"),
         "run.rec:5: frame at 0.016667 does not follow from the frames before it (0.020000)"},
        {"a frame left out", without(9), "run.rec:10: time 0.033967 is not its frame's (0.016667)"},
        {"an input moved in time", with(8, "0.02" + lines[8].substr(lines[8].find(' '))),
         "run.rec:9: time 0.020000 is not its frame's (0.016667)"},
        {"input before the first frame", with(2, "0.000000 key down E"), "run.rec:3: input before the first \"frame\" line"},
        {"a path as a data file", unsafeName, "run.rec:3: bad data file name \"../../.bashrc\": expected a plain file name"},
        {"a line after the end", good + "0.033967 key down E\n", "run.rec:15: a line after the \"end\" line"},
        {"a bad end line", with(13, "0.033967 end 2 xyz"), "run.rec:14: bad check \"xyz\": expected 16 hexadecimal digits"},
    };
    // Only the start of each message is compared, so a message may go on after the expected text.
    // Some cases break the timing: without line index 9, the second frame's lines at 0.033967 fall
    // under the first frame, whose time is 0.016667. The changed key breaks nothing on its own
    // line, so it is noticed only when the check on the last line, 14, is compared.
    for (const Case& c : cases) {
        Recording rec;
        std::string error;
        EXPECT_FALSE(ReadBack(c.text, rec, error)) << c.name;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line";
    }

    Recording rec;
    std::string error;
    // Comments are left out of the check, both on a line of their own after the end and behind a
    // recorded line, so a recording can be annotated and still play.
    EXPECT_TRUE(ReadBack(good + "# a note added later\n", rec, error)) << error;
    EXPECT_TRUE(ReadBack(with(9, lines[9] + "  # the fault") + "", rec, error)) << "comments are no change: " << error;
}

// Closing the window can lose its focus in the same look at the window that ends the run: the
// replay plays that look too, after the last frame, so the sound holds there as well.
TEST_F(RecordingTest, TheLookAtTheWindowThatEndsTheRunIsPlayedLast) {
    {
        std::string error;
        std::unique_ptr<Recorder> r = Recorder::Open(path, error);
        ASSERT_TRUE(r) << error;
        Screen::SetSize(640, 360);
        r->WriteHeader(Header(), {});
        r->FrameBegins(0.25, 0.25f);
        // A tap without a sink only records. No frame begins after this event and the focus
        // change, so Finish leaves them outside the frames and they are read back in `closing`.
        r->Tap(nullptr)(Event(Kind::KeyDown, 0, 0, 0, 0, "Escape"));
        r->FocusChanged(false);
        ASSERT_TRUE(r->Finish(0.25));
    }
    Recording rec;
    std::string error;
    ASSERT_TRUE(RecordingReader::Load(path, kVersion, rec, error)) << error << "\n" << Read(path);
    ASSERT_EQ(rec.frames.size(), 1u);
    EXPECT_TRUE(rec.frames[0].events.empty());
    ASSERT_EQ(rec.closing.size(), 2u) << Read(path);

    ReplayBackend replay(rec.frames, rec.closing, 640, 360, std::make_unique<HeadlessBackend>(1.0f / 60.0f, false));
    std::vector<bool> focus;
    std::vector<std::string> keys;
    replay.SetFocusHook([&](bool focused) { focus.push_back(focused); });
    const InputSink sink = [&](const InputEvent& e) { keys.push_back(e.key); };
    // The first call plays the only frame, which has no events, so nothing has reached the hook
    // yet. The second call finds no frame left, plays the closing events and returns false to end
    // the run.
    ASSERT_TRUE(replay.PumpEvents(sink));
    EXPECT_EQ(replay.NextFrameSeconds(), 0.25f);
    EXPECT_TRUE(focus.empty());
    EXPECT_FALSE(replay.PumpEvents(sink));
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_EQ(keys, std::vector<std::string>{"Escape"});

    std::string twice = Read(path);
    // The last line reads "0.250000 end ...". Inserting between its time and " end " turns it into
    // "0.250000 window closed" followed by a whole end line, which gives the recording one such
    // line too many.
    twice.insert(twice.rfind(" end "), " window closed\n0.250000");
    EXPECT_FALSE(RecordingReader::Parse(twice, "run.rec", kVersion, rec, error));
    EXPECT_NE(error.find(": a second \"window closed\""), std::string::npos) << error;
}

TEST_F(RecordingTest, ARunThatCrashesEndsItsRecordingWithTheSignal) {
    // The signal has to end a process for real, so the crash happens in a child and the parent
    // reads the recording it leaves behind.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        std::unique_ptr<Recorder> r = Recorder::Open(path, error);
        // The child leaves through _exit so that it does not go on to run the parent's teardown,
        // which would remove the folder.
        if (!r) _exit(3);
        Screen::SetSize(640, 360);
        r->WriteHeader(Header(), {});
        r->Tap(nullptr)(Event(Kind::KeyDown, 0, 0, 0, 0, "E"));
        // Called after the key event and just before the crash, so the recording has to contain a
        // frame that never finished, with its input.
        r->FrameBegins(0.5, 0.5f);
        std::raise(SIGSEGV);
        // Reached only if the signal did not end the process. The child then exits normally and
        // the WIFSIGNALED check fails.
        _exit(4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the crash goes on to end the process";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    Recording rec;
    std::string error;
    ASSERT_TRUE(RecordingReader::Load(path, kVersion, rec, error)) << error << "\n" << Read(path);
    EXPECT_EQ(rec.crash, "SIGSEGV");
    ASSERT_EQ(rec.frames.size(), 1u) << "the frame that crashed is in";
    EXPECT_EQ(rec.frames[0].events.at(0).input.key, "E");
}

TEST_F(RecordingTest, TheReplayBackendPlaysTheFramesThenStops) {
    RecordTwoFrames();
    Recording rec;
    std::string error;
    ASSERT_TRUE(RecordingReader::Load(path, kVersion, rec, error)) << error;
    // Recording left the screen at 800 by 600, so the width of 640 checked next can only come from
    // building the replay.
    ReplayBackend replay(rec.frames, rec.closing, 640, 360, std::make_unique<HeadlessBackend>(1.0f / 60.0f, false));
    EXPECT_EQ(Screen::Width(), 640) << "headless, the screen is the recorded one";
    std::vector<InputEvent> got;
    std::vector<bool> focus;
    replay.SetFocusHook([&](bool focused) { focus.push_back(focused); });
    const InputSink sink = [&](const InputEvent& e) { got.push_back(e); };

    ASSERT_TRUE(replay.PumpEvents(sink));
    EXPECT_EQ(replay.NextFrameSeconds(), 1.0f / 60.0f);
    // The first frame has four events, but its focus change goes to the hook, so three reach the
    // sink.
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(focus, std::vector<bool>{false});
    ASSERT_TRUE(replay.PumpEvents(sink));
    EXPECT_EQ(replay.NextFrameSeconds(), 0.0173f);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 600);
    // Of the second frame's two events, the size change is applied to Screen and only the mouse
    // release is passed on: 3 + 1 = 4.
    EXPECT_EQ(got.size(), 4u);
    EXPECT_FALSE(replay.PumpEvents(sink)) << "every frame played";
}

} // namespace
} // namespace locura::app
