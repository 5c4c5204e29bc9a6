/*
 * Turns the argument list into AppOptions through a table that pairs each flag with a reader
 * function. Parse looks for a help request first, then walks the arguments once, finds each flag's
 * table entry, fetches its value and lets the reader check and store it. Rules that span several
 * flags wait for CheckCombination, after the walk. The first failure ends the parse with its
 * reason in error, and Usage builds the help text from the same table.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>
#include <string_view>

namespace locura::app {
namespace {

using Reader = bool (*)(const std::string& value, AppOptions& options, std::string& error);

struct Flag {
    std::string_view name;
    std::string_view value;  // empty for a switch
    std::string_view help;
    // On failure the reader puts a reason without the flag's name into error; Parse adds the name
    // in front.
    Reader read;
};

// The whole text must be the number: "12abc" and "" are malformed.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign, and a number too large for T sets ec, so
    // overflow is refused rather than wrapped.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseSeconds(const std::string& text, double& out) {
    // from_chars also accepts "inf" and "nan" for a double; the finite check keeps them out of the
    // range tests in the readers.
    return ParseWhole(text, out) && std::isfinite(out);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The field is a template argument, so each switch gets its own plain function that fits Reader.
// The value is ignored because Parse passes a switch an empty one.
template <bool AppOptions::*Member>
bool Switch(const std::string&, AppOptions& options, std::string&) {
    options.*Member = true;
    return true;
}

template <std::string AppOptions::*Member>
bool Text(const std::string& value, AppOptions& options, std::string& error) {
    // The comma operator sets error and then returns false. Refusing empty text lets an empty
    // field keep meaning "not given", which CheckCombination relies on for replayPath.
    if (value.empty()) return error = "expected a non-empty value", false;
    options.*Member = value;
    return true;
}

bool Seconds(const std::string& value, AppOptions& options, std::string& error) {
    double s = 0;
    if (!ParseSeconds(value, s) || s < 0) return error = "expected seconds (0 or more), got " + Quoted(value), false;
    options.seconds = s;
    return true;
}

bool Frames(const std::string& value, AppOptions& options, std::string& error) {
    long long n = 0;
    if (!ParseWhole(value, n) || n < 0) return error = "expected a whole number of frames (0 or more), got " + Quoted(value), false;
    options.frames = n;
    return true;
}

bool FrameTime(const std::string& value, AppOptions& options, std::string& error) {
    double s = 0;
    if (!ParseSeconds(value, s) || s <= 0 || s > 1)
        return error = "expected seconds above 0 and at most 1, got " + Quoted(value), false;
    options.dt = static_cast<float>(s);
    return true;
}

bool ScreenSize(const std::string& value, AppOptions& options, std::string& error) {
    constexpr int kMaxSide = 16384;
    size_t cross = value.find('x');
    int w = 0, h = 0;
    // "1920x1080" splits at index 4 into 1920 and 1080. With a second x, as in "1920x1080x2", the
    // right part is "1080x2", which ParseWhole refuses.
    if (cross == std::string::npos || !ParseWhole(value.substr(0, cross), w) || !ParseWhole(value.substr(cross + 1), h) ||
        w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return error = "expected WIDTHxHEIGHT in pixels, such as 1920x1080, got " + Quoted(value), false;
    options.screenWidth = w;
    options.screenHeight = h;
    return true;
}

bool Seed(const std::string& value, AppOptions& options, std::string& error) {
    uint64_t seed = 0;
    // A minus sign does not parse for an unsigned type, so "-1" is an error instead of a huge
    // seed.
    if (!ParseWhole(value, seed)) return error = "expected a whole number 0 or more, got " + Quoted(value), false;
    options.seed = seed;
    return true;
}

// The table's order is the order of the help text. Its names are string literals, so views of them
// stay valid for the whole run.
constexpr Flag kFlags[] = {
    {"--headless", "", "no window, no sound device, fixed frame time, no sleeping", Switch<&AppOptions::headless>},
    {"--content", "DIR", "content folder (default: the built content)", Text<&AppOptions::contentDir>},
    {"--data-dir", "DIR", "save file and preferences folder (default: $XDG_DATA_HOME/locura)", Text<&AppOptions::dataDir>},
    {"--scene", "NAME", "first scene (default: the game's start-up scene)", Text<&AppOptions::scene>},
    {"--seconds", "S", "stop after S seconds of real time", Seconds},
    {"--frames", "N", "stop after N frames", Frames},
    {"--dt", "SECONDS", "real time of one frame (default 1/60)", FrameTime},
    {"--screen", "WxH", "screen size in pixels (default 1920x1080)", ScreenSize},
    {"--seed", "N", "seed of the random source", Seed},
    {"--script", "FILE", "timed input and commands to run", Text<&AppOptions::scriptPath>},
    {"--audio-out", "FILE.wav", "mix every sound of the run into a WAV file", Text<&AppOptions::audioOutPath>},
    {"--screenshot", "FILE.png", "write the run's last frame as a PNG (needs a GL context)", Text<&AppOptions::screenshotPath>},
    {"--record", "FILE", "record the run's input and frame times for --replay", Text<&AppOptions::recordPath>},
    {"--replay", "FILE", "play a recording again, frame by frame", Text<&AppOptions::replayPath>},
};

// A replay takes these from its recording; given as well, one of the two would be ignored.
constexpr std::string_view kTakenFromTheRecording[] = {"--scene", "--seed", "--screen", "--dt", "--seconds",
                                                       "--frames", "--data-dir", "--record"};

const Flag* FindFlag(std::string_view name) {
    for (const Flag& flag : kFlags)
        if (flag.name == name) return &flag;
    return nullptr;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

bool CheckCombination(const AppOptions& options, std::string& error) {
    // This tests whether the options were set, not their values, so --seconds 0 together with
    // --frames 5 is refused too.
    if (options.seconds && options.frames) return error = "--seconds and --frames cannot both be given", false;
    // The list of given names is searched instead of comparing fields with their defaults, so
    // --seed 1 is refused with --replay although 1 is the default seed.
    for (std::string_view flag : kTakenFromTheRecording)
        if (!options.replayPath.empty() && std::find(options.given.begin(), options.given.end(), flag) != options.given.end())
            return error = std::string(flag) + " cannot be given with --replay: the recording holds the run's own", false;
    // With an error code, is_directory reports a file system failure as false instead of throwing.
    std::error_code ec;
    if (options.contentDir.empty() || !std::filesystem::is_directory(options.contentDir, ec))
        return error = "--content: no such folder " + Quoted(options.contentDir), false;
    return true;
}

} // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, AppOptions& options, std::string& error) {
    // This pass runs before any checking, so help wins even beside an unknown flag or where a
    // value would stand, as in "--scene --help".
    for (const std::string& arg : args)
        if (IsHelp(arg)) return options.help = true, true;

    // Holds views of the table's names, not of the local name string, which is gone after each
    // turn of the loop.
    std::set<std::string_view> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only the first equals sign splits, so "--scene=a=b" gives the value "a=b".
        if (size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const Flag* flag = FindFlag(name);
        if (!flag) {
            error = name.starts_with("-") ? "unknown flag " + Quoted(name) + " (see --help)"
                                          : "unexpected argument " + Quoted(name) + " (see --help)";
            return false;
        }
        if (!seen.insert(flag->name).second) return error = name + " given twice", false;
        options.given.emplace_back(flag->name);

        std::string value;
        if (flag->value.empty()) {
            // An empty inline value counts as well: "--headless=" is refused.
            if (inlineValue) return error = name + " takes no value", false;
        } else if (inlineValue) {
            value = *inlineValue;
        } else {
            // A next argument starting with two dashes is taken as another flag; such a value
            // needs the "--flag=value" form. A single dash passes, so "--seconds -5" reaches the
            // reader, which refuses the range.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                return error = name + " needs a value (" + std::string(flag->value) + ")", false;
            // Moves i past the value so that the loop does not read it as a flag.
            value = args[++i];
        }
        // Fields are written as the walk goes, so after a failure options still holds what earlier
        // flags set.
        if (!flag->read(value, options, error)) {
            error = name + ": " + error;
            return false;
        }
    }
    return CheckCombination(options, error);
}

std::string CommandLine::Usage(const std::string& program) {
    std::string out = "usage: " + program + " [flags]\n";
    for (const Flag& flag : kFlags) {
        std::string left = "  " + std::string(flag.name);
        if (!flag.value.empty()) left += " " + std::string(flag.value);
        // Help starts at column 24: "  --headless" has 12 characters and gets 12 spaces. A longer
        // left part gets two spaces instead.
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        out += left + std::string(flag.help) + "\n";
    }
    // Help has no table entry because Parse handles it before the lookup, so its row is written
    // and aligned by hand.
    out += "  --help                show this text\n";
    return out;
}

} // namespace locura::app
