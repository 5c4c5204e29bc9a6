/*
 * Checks how command line arguments become AppOptions, and what the error says when they cannot.
 * The Parse helper resets the options to known defaults and then calls CommandLine::Parse, so a
 * test sees those defaults plus what its arguments changed. Bad input is kept in a table, with one
 * generated test for each row.
 */
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

namespace locura::app {
namespace {

// The content folder must exist: the system's temporary folder stands in for it.
std::string ExistingDir() { return std::filesystem::temp_directory_path().string(); }

AppOptions Defaults() {
    AppOptions options;
    options.contentDir = ExistingDir();
    options.scene = "Start";
    return options;
}

// Overwrites whatever the caller had in options, so a test that needs other defaults has to call
// CommandLine::Parse directly.
bool Parse(std::vector<std::string> args, AppOptions& options, std::string& error) {
    options = Defaults();
    return CommandLine::Parse(args, options, error);
}

TEST(CommandLine, DefaultsStandWithoutArguments) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, o, error)) << error;
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.scene, "Start");
    EXPECT_FLOAT_EQ(o.dt, 1.0f / 60.0f);
    EXPECT_EQ(o.screenWidth, 1920);
    EXPECT_EQ(o.screenHeight, 1080);
    EXPECT_EQ(o.seed, AppOptions::kDefaultSeed);
    // Both limits stay empty when not given, which is different from a limit of 0.
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.scriptPath.empty());
}

TEST(CommandLine, ReadsEveryFlag) {
    AppOptions o;
    std::string error;
    std::string dir = ExistingDir();
    // The seed is the largest 64-bit unsigned value, 2 to the power of 64 minus 1. It would not
    // survive a detour through a signed or floating-point number.
    ASSERT_TRUE(Parse({"--headless", "--content", dir, "--data-dir", "save here", "--scene", "Quelva", "--seconds",
                       "2.5", "--dt", "0.05", "--screen", "800x600", "--seed", "18446744073709551615", "--script",
                       "run.script"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.contentDir, dir);
    EXPECT_EQ(o.dataDir, "save here");
    EXPECT_EQ(o.scene, "Quelva");
    ASSERT_TRUE(o.seconds.has_value());
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_FLOAT_EQ(o.dt, 0.05f);
    EXPECT_EQ(o.screenWidth, 800);
    EXPECT_EQ(o.screenHeight, 600);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.scriptPath, "run.script");
}

TEST(CommandLine, AcceptsValuesAfterEqualsAndFrameCounts) {
    AppOptions o;
    std::string error;
    // The values sit on the edge of what is allowed: zero frames, a dt of exactly 1 and a screen
    // of one pixel.
    ASSERT_TRUE(Parse({"--frames=0", "--dt=1", "--screen=1x1"}, o, error)) << error;
    ASSERT_TRUE(o.frames.has_value());
    EXPECT_EQ(*o.frames, 0);
    EXPECT_FLOAT_EQ(o.dt, 1.0f);
    EXPECT_EQ(o.screenWidth, 1);
    EXPECT_EQ(o.screenHeight, 1);
}

TEST(CommandLine, HelpWinsOverEverythingElse) {
    for (const char* help : {"--help", "-h"}) {
        AppOptions o;
        std::string error;
        // An unknown flag before the help flag and a bad dt after it must not turn the call into
        // an error.
        EXPECT_TRUE(Parse({"--bogus", help, "--dt", "-1"}, o, error)) << help;
        EXPECT_TRUE(o.help) << help;
    }
}

struct BadCase {
    std::vector<std::string> args;
    std::string errorPart;
    // Found by GoogleTest through the argument's type; a failing case then prints its arguments
    // instead of raw bytes.
    friend void PrintTo(const BadCase& c, std::ostream* os) {
        for (const std::string& a : c.args) *os << a << ' ';
    }
};

/// "--seconds 1s" becomes "seconds_1s": the arguments, readable in the test's name.
std::string CaseName(const ::testing::TestParamInfo<BadCase>& info) {
    std::string name;
    for (const std::string& arg : info.param.args) {
        if (!name.empty()) name += '_';
        // Letters and digits are kept, hyphens dropped, and other characters become one
        // underscore, never two in a row or one at the start. "--dt -0.1" gives "dt_0_1". The cast
        // is needed because isalnum is undefined for negative char values.
        for (char ch : arg)
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
            else if (!name.empty() && name.back() != '_' && ch != '-') name += '_';
    }
    // The row number keeps names unique where dropped characters would make two rows look alike,
    // as "1" and "-1" do.
    return std::to_string(info.index) + "_" + name;
}

class CommandLineBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineBad, FailsWithOneLineNamingTheProblem) {
    AppOptions o;
    std::string error;
    EXPECT_FALSE(Parse(GetParam().args, o, error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
    // The error has to fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Rows are numbered from 0 in their test names, so a row added in the middle renames those after
// it. "--content --headless" counts as a missing value, because a following flag is not taken as
// one, while "-1" is taken and then refused as a number. "inf" and "nan" are listed because common
// number parsers accept them.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineBad,
    ::testing::Values(
        BadCase{{"--window"}, "unknown flag \"--window\""},
        BadCase{{"scene.json"}, "unexpected argument \"scene.json\""},
        BadCase{{"--scene"}, "--scene needs a value (NAME)"},
        BadCase{{"--content", "--headless"}, "--content needs a value"},
        BadCase{{"--scene="}, "--scene: expected a non-empty value"},
        BadCase{{"--headless=yes"}, "--headless takes no value"},
        BadCase{{"--seconds", "1", "--frames", "10"}, "--seconds and --frames cannot both be given"},
        BadCase{{"--seconds", "-1"}, "--seconds: expected seconds"},
        BadCase{{"--seconds", "1s"}, "--seconds: expected seconds"},
        BadCase{{"--seconds", "inf"}, "--seconds: expected seconds"},
        BadCase{{"--frames", "2.5"}, "--frames: expected a whole number"},
        BadCase{{"--frames", "-3"}, "--frames: expected a whole number"},
        BadCase{{"--dt", "0"}, "--dt: expected seconds above 0"},
        BadCase{{"--dt", "-0.1"}, "--dt: expected seconds above 0"},
        BadCase{{"--dt", "nan"}, "--dt: expected seconds above 0"},
        BadCase{{"--dt", "2"}, "--dt: expected seconds above 0 and at most 1"},
        BadCase{{"--screen", "1920"}, "--screen: expected WIDTHxHEIGHT"},
        BadCase{{"--screen", "0x1080"}, "--screen: expected WIDTHxHEIGHT"},
        BadCase{{"--screen", "1920x"}, "--screen: expected WIDTHxHEIGHT"},
        BadCase{{"--screen", "1920x1080x2"}, "--screen: expected WIDTHxHEIGHT"},
        BadCase{{"--screen", "-5x10"}, "--screen: expected WIDTHxHEIGHT"},
        BadCase{{"--seed", "-1"}, "--seed: expected a whole number"},
        BadCase{{"--seed", "12a"}, "--seed: expected a whole number"},
        BadCase{{"--dt", "0.1", "--dt", "0.2"}, "--dt given twice"},
        BadCase{{"--content", "no-such-folder-of-locura"}, "--content: no such folder \"no-such-folder-of-locura\""}),
    CaseName);

TEST(CommandLine, MissingDefaultContentFolderIsAnError) {
    AppOptions o;
    // The folder comes from the options and not from an argument, yet it is checked just the same.
    o.contentDir = (std::filesystem::temp_directory_path() / "locura-content-that-is-not-there").string();
    std::string error;
    EXPECT_FALSE(CommandLine::Parse({"--headless"}, o, error));
    EXPECT_NE(error.find("--content: no such folder"), std::string::npos) << error;
}

TEST(CommandLine, UsageListsEveryFlag) {
    std::string usage = CommandLine::Usage("locura");
    // Flags are searched together with their placeholders, so renaming "DIR" or "NAME" in the
    // usage text also fails here.
    for (const char* flag : {"--headless", "--content DIR", "--data-dir DIR", "--scene NAME", "--seconds S",
                             "--frames N", "--dt SECONDS", "--screen WxH", "--seed N", "--script FILE", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

} // namespace
} // namespace locura::app
