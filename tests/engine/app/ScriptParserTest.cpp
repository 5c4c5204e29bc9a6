/*
 * Checks how ScriptParser turns script text into commands. Three tables feed ParseLine single
 * lines: inputs and commands, which go through ParseGood and are compared field by field, and bad
 * lines, which must be refused with a given reason. The remaining tests cover focus and blank
 * lines, then Parse and Load on whole scripts, where line numbers, the order of times and the file
 * name come in.
 */
#include "engine/app/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace locura::app {
namespace {

using Kind = InputEvent::Kind;
using Verb = ScriptCommand::Verb;

// Parses a line that must be accepted and hold a command. `empty` starts as true, so the parser
// has to clear it itself. The checks do not stop the test: after a failure the command is still
// returned and the caller's own checks run on it.
ScriptCommand ParseGood(std::string_view line) {
    ScriptCommand c;
    bool empty = true;
    std::string error;
    EXPECT_TRUE(ScriptParser::ParseLine(line, c, empty, error)) << line << ": " << error;
    EXPECT_FALSE(empty) << line;
    return c;
}

// One input line and the complete event it must become. Fields that the line's form does not carry
// are 0 or "" and are compared as well, so a value stored in the wrong field is noticed.
struct InputCase {
    const char* line;
    double time;
    Kind kind;
    int finger;
    int button;
    const char* key;
    float x, y;
    // GoogleTest finds this by argument lookup and shows the script line for a failed case instead
    // of the struct's bytes.
    friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.line; }
};

class ScriptInputLine : public ::testing::TestWithParam<InputCase> {};

// Runs once for each row of the table below, comparing the whole event whatever its kind.
TEST_P(ScriptInputLine, BecomesAnInputEvent) {
    const InputCase& want = GetParam();
    ScriptCommand c = ParseGood(want.line);
    EXPECT_EQ(c.verb, Verb::Input);
    EXPECT_DOUBLE_EQ(c.time, want.time);
    EXPECT_EQ(c.input.kind, want.kind);
    EXPECT_EQ(c.input.finger, want.finger);
    EXPECT_EQ(c.input.button, want.button);
    EXPECT_EQ(c.input.key, want.key);
    EXPECT_FLOAT_EQ(c.input.x, want.x);
    EXPECT_FLOAT_EQ(c.input.y, want.y);
}

// The number after the phase goes to a different field by device: "touch move 3" sets finger 3,
// while "mouse up 2" sets button 2 and leaves finger at 0. The touch up row has a tab between
// words and a carriage return at its end, as in a file with Windows line endings, and neither may
// end up in a value.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptInputLine,
    ::testing::Values(InputCase{"0.50 touch down 0 1500 600   # finger 0", 0.5, Kind::TouchDown, 0, 0, "", 1500, 600},
                      InputCase{"0.6 touch move 3 1540.5 -2", 0.6, Kind::TouchMove, 3, 0, "", 1540.5f, -2},
                      InputCase{"0.7\ttouch up 1 1540 600\r", 0.7, Kind::TouchUp, 1, 0, "", 1540, 600},
                      InputCase{"0.8 touch cancel 0 0 0", 0.8, Kind::TouchCancel, 0, 0, "", 0, 0},
                      InputCase{"1 key down E", 1, Kind::KeyDown, 0, 0, "E", 0, 0},
                      InputCase{"1.02 key up LeftShift", 1.02, Kind::KeyUp, 0, 0, "LeftShift", 0, 0},
                      InputCase{"1.5 mouse down 0 960 540", 1.5, Kind::MouseDown, 0, 0, "", 960, 540},
                      InputCase{"1.6 mouse up 2 961 541", 1.6, Kind::MouseUp, 0, 2, "", 961, 541},
                      InputCase{"1.7 mouse move 100 200", 1.7, Kind::MouseMove, 0, 0, "", 100, 200}));

// One command line and the words it must be split into. Words that a command does not take stay
// "".
struct CommandCase {
    const char* line;
    Verb verb;
    const char* object;
    const char* type;
    const char* member;
    const char* arg;  // JSON text of the argument, "" for none
    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.line; }
};

class ScriptCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ScriptCommandLine, KeepsItsWordsAndArgument) {
    const CommandCase& want = GetParam();
    ScriptCommand c = ParseGood(want.line);
    EXPECT_EQ(c.verb, want.verb);
    EXPECT_EQ(c.object, want.object);
    EXPECT_EQ(c.type, want.type);
    EXPECT_EQ(c.member, want.member);
    // An argument is compared as parsed JSON, so spacing does not matter: "[1, 2, 3]" equals
    // "[1,2,3]". For "" the command must hold no argument at all, which is different from holding
    // a JSON null.
    if (*want.arg) {
        ASSERT_TRUE(c.arg.has_value()) << want.line;
        EXPECT_EQ(*c.arg, Json::parse(want.arg)) << want.line;
    } else {
        EXPECT_FALSE(c.arg.has_value()) << want.line;
    }
}

// A # starts a comment only outside a JSON string: "false # close it" gives false, while "text #
// not a comment" is kept whole. Quotes let an object name contain a space. A call-class line names
// no object, so its first word goes to `type` and `object` stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptCommandLine,
    ::testing::Values(
        CommandCase{"2.00 call player LocuraSystem IncrementarLocura 50", Verb::Call, "player", "LocuraSystem",
                    "IncrementarLocura", "50"},
        CommandCase{"2 call door SceneObject Activate", Verb::Call, "door", "SceneObject", "Activate", ""},
        CommandCase{"2 call door SceneObject SetActive false # close it", Verb::Call, "door", "SceneObject",
                    "SetActive", "false"},
        CommandCase{"2 call a B C [1, 2, 3]", Verb::Call, "a", "B", "C", "[1,2,3]"},
        CommandCase{"2 call a B C {\"ref\": \"door\"}", Verb::Call, "a", "B", "C", "{\"ref\":\"door\"}"},
        CommandCase{"2 call a B C \"text # not a comment\"", Verb::Call, "a", "B", "C", "\"text # not a comment\""},
        CommandCase{"2 call \"Main Camera\" Camera Shake 0.5", Verb::Call, "Main Camera", "Camera", "Shake", "0.5"},
        CommandCase{"2.10 call-class MiGameManager CambiarIdioma \"Ruso\"", Verb::CallClass, "", "MiGameManager",
                    "CambiarIdioma", "\"Ruso\""},
        CommandCase{"2.1 call-class MiGameManager GuardarDatos", Verb::CallClass, "", "MiGameManager",
                    "GuardarDatos", ""},
        CommandCase{"2.20 print player LocuraSystem locuraActual", Verb::Print, "player", "LocuraSystem",
                    "locuraActual", ""},
        CommandCase{"2.3 print player Transform position", Verb::Print, "player", "Transform", "position", ""},
        CommandCase{"9.00 quit # done", Verb::Quit, "", "", "", ""}));

// A line that must be refused and a piece of the message that says why. The piece is searched for
// anywhere in the message, so the words around it can change.
struct BadLine {
    const char* line;
    const char* errorPart;
    // Some of these lines hold control bytes, so the line is printed in escaped form.
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.line)); }
};

class ScriptBadLine : public ::testing::TestWithParam<BadLine> {};

// Checks the reason as well as the refusal, since a line turned down for some other fault would
// otherwise pass.
TEST_P(ScriptBadLine, IsRejectedWithItsReason) {
    ScriptCommand c;
    bool empty = false;
    std::string error;
    EXPECT_FALSE(ScriptParser::ParseLine(GetParam().line, c, empty, error)) << GetParam().line;
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << GetParam().line << " -> " << error;
}

// Commands are case-sensitive, so "Quit" is unknown, and what follows a call's operation must be a
// single JSON value, so "1 2" is refused. In messages, bytes that are not valid UTF-8 are escaped
// and valid ones are kept: \xC3 before "(" is escaped, while \xC3\xB1 is a proper letter and
// stays. The "\x7F" "ELF" literal is split because a hex escape takes in every hex digit after it,
// and E is one.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptBadLine,
    ::testing::Values(
        BadLine{"touch down 0 1 1", "bad time \"touch\""},
        BadLine{"1.0.0 quit", "bad time \"1.0.0\""},
        BadLine{"-1 quit", "must not be negative"},
        BadLine{"nan quit", "bad time \"nan\""},
        BadLine{"1.0", "missing a command"},
        BadLine{"1 jump", "unknown command \"jump\""},
        BadLine{"1 Quit", "unknown command \"Quit\""},
        BadLine{"1 quit now", "unexpected \"now\""},
        BadLine{"1 touch press 0 1 1", "bad touch phase \"press\""},
        BadLine{"1 touch down -1 1 1", "bad finger \"-1\""},
        BadLine{"1 touch down 0 1", "missing y"},
        BadLine{"1 touch down 0 abc 1", "bad x \"abc\""},
        BadLine{"1 touch down 0 1 1 1", "unexpected \"1\""},
        BadLine{"1 key press E", "bad key phase \"press\""},
        BadLine{"1 key down", "missing key name"},
        BadLine{"1 key down E F", "unexpected \"F\""},
        BadLine{"1 mouse click 0 1 1", "bad mouse phase \"click\""},
        BadLine{"1 mouse down left 1 1", "bad button \"left\""},
        BadLine{"1 mouse move 1", "missing y"},
        BadLine{"1 call player LocuraSystem", "missing operation"},
        BadLine{"1 call player", "missing component"},
        BadLine{"1 call player A B 1 2", "expected one JSON value"},
        BadLine{"1 call player A B [1, 2", "expected one JSON value"},
        BadLine{"1 call player A B Ruso", "expected one JSON value"},
        BadLine{"1 call \"Main Camera A B", "unterminated quoted object"},
        BadLine{"1 call \"Main\"Camera A B", "must be followed by a space"},
        BadLine{"1 call-class MiGameManager", "missing operation"},
        BadLine{"1 print player Transform", "missing field"},
        BadLine{"1 print player Transform position rotation", "unexpected \"rotation\""},
        BadLine{"1 focus", "missing focus change"},
        BadLine{"1 focus away", "bad focus change \"away\""},
        BadLine{"1 focus lost now", "unexpected \"now\""},
        // A binary file given as a script: its bytes come back escaped, never raw.
        BadLine{"\x7F" "ELF\x02\x01 quit", "bad time \"\\x7FELF\\x02\\x01\""},
        BadLine{"1 \xC3\x28\x1B[2J", "unknown command \"\\xC3(\\x1B[2J\""},
        BadLine{"1 ba\xC3\xB1o", "unknown command \"ba\xC3\xB1o\""},
        // The lines only a recording has.
        BadLine{"0 recording 0.1.0 seed x scene A screen 1x1 window no", "bad seed \"x\""},
        BadLine{"0 recording 0.1.0 seed 1 room A screen 1x1 window no", "expected \"scene\", got \"room\""},
        BadLine{"0 recording 0.1.0 seed 1 scene A screen 0x5 window no", "bad screen \"0x5\""},
        BadLine{"0 recording 0.1.0 seed 1 scene A screen 640x360 window maybe", "bad window \"maybe\""},
        BadLine{"0 recording 0.1.0 seed 1 scene A screen 640x360", "missing window"},
        BadLine{"0 data prefs.json {\"a\":1}", "expected the file's text as one JSON string"},
        BadLine{"0 data prefs.json", "expected the file's text as one JSON string"},
        BadLine{"1 frame 0", "bad frame time: it must be above 0"},
        BadLine{"1 frame -0.5", "bad frame time: it must be above 0"},
        BadLine{"1 frame 0.1 0.2", "unexpected \"0.2\""},
        BadLine{"1 window focus away", "bad focus \"away\""},
        BadLine{"1 window size 640", "bad size \"640\""},
        BadLine{"1 window move 1 1", "bad window change \"move\""},
        BadLine{"1 end -1 0123456789abcdef", "bad frame count \"-1\""},
        BadLine{"1 end 3 0123456789ABCDEF", "expected 16 hexadecimal digits"},
        BadLine{"1 end 3 0123456789abcdef crashed", "missing signal"},
        BadLine{"1 end 3 0123456789abcdef died SIGSEGV", "expected \"crashed\", got \"died\""}));

// The second line also carries a comment, which must not be taken for an extra word after the
// direction.
TEST(ScriptParser, FocusLinesSayWhichWay) {
    for (const auto& [line, focused] : {std::pair{"1 focus lost", false}, std::pair{"2 focus gained # back", true}}) {
        ScriptCommand c = ParseGood(line);
        EXPECT_EQ(c.verb, Verb::Focus) << line;
        EXPECT_EQ(c.focused, focused) << line;
    }
}

// A line without a command is a success, not an error, and is told apart only by `empty`. That
// flag starts as false here so that the parser has to set it. The lone carriage return is what a
// blank line leaves in a file with Windows line endings.
TEST(ScriptParser, BlankAndCommentLinesAreEmpty) {
    for (const char* line : {"", "   ", "# only a comment", "   # indented comment", "\r"}) {
        ScriptCommand c;
        bool empty = false;
        std::string error;
        EXPECT_TRUE(ScriptParser::ParseLine(line, c, empty, error)) << line;
        EXPECT_TRUE(empty) << "\"" << line << "\"";
    }
}

TEST(ScriptParser, KeepsLineNumbersAndTextAndAllowsEqualTimes) {
    Script script;
    std::string error;
    ASSERT_TRUE(ScriptParser::Parse("# warm-up\n"
                                    "\n"
                                    "0.5 key down E   # press\n"
                                    "0.5 key up E\n"
                                    "2 quit",
                                    "run.script", script, error))
        << error;
    EXPECT_EQ(script.file, "run.script");
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].line, 3);
    // The kept text has neither the time nor the trailing comment.
    EXPECT_EQ(script.commands[0].text, "key down E");
    EXPECT_EQ(script.commands[1].line, 4);
    // The last line has no line break after it and must still be read.
    EXPECT_EQ(script.commands[2].line, 5);
    EXPECT_EQ(script.commands[2].verb, Verb::Quit);
}

TEST(ScriptParser, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 quit\n0.5 quit\n", "run.script:2: time 0.5 goes back before the line above it"},
        {"# a\n\n1 key down E\n1 dance\n", "run.script:4: unknown command \"dance\""},
        {"1 key down E\r\n2 touch down x 0 0\r\n", "run.script:2: bad finger \"x\""},
    };
    for (const Case& c : cases) {
        Script script;
        script.commands.resize(7);  // a failed parse leaves the given script alone
        std::string error;
        EXPECT_FALSE(ScriptParser::Parse(c.text, "run.script", script, error)) << c.text;
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
        EXPECT_EQ(script.commands.size(), 7u);
    }
}

TEST(ScriptParser, LoadsAFileAndReportsAMissingOne) {
    auto path = std::filesystem::temp_directory_path() / ("locura-script-test-" + std::to_string(::getpid()) + ".script");
    {
        // The stream lives in its own block so that it is closed, and its text written out, before
        // Load reads the file.
        std::ofstream out(path, std::ios::binary);
        out << "0 call-class Game Start\n1 quit\n";
    }
    Script script;
    std::string error;
    EXPECT_TRUE(ScriptParser::Load(path.string(), script, error)) << error;
    EXPECT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.file, path.string());
    std::filesystem::remove(path);

    // The file was just removed, so the same path now stands for a missing script.
    EXPECT_FALSE(ScriptParser::Load(path.string(), script, error));
    EXPECT_NE(error.find("cannot read script"), std::string::npos) << error;
}

} // namespace
} // namespace locura::app
