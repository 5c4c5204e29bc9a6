/*
 * Reads a recording's text, checks that it is whole and unchanged, and sorts its commands into
 * header, data files, frames and script. Parse first looks at the raw text, then lets ScriptParser
 * turn it into commands, then feeds them in order to Checker: Header for the first, Next for the
 * others, Finish at the end. Checker rebuilds the time and hash that Recorder kept and compares
 * them with what the lines say. Load adds reading the file, and WriteDataFiles puts the data back
 * on disk.
 */
#include "engine/app/Recording.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace locura::app {
namespace {

using Verb = ScriptCommand::Verb;

// Line times are written with six decimals.
constexpr double kTimeTolerance = 1e-5;

// The views point into `text`, which must outlive them. The final newline adds no empty line:
// "a\nb\n" gives two.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

/// A data file goes into the replay's own folder: a plain name, never a path out of it.
bool SafeFileName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && !name.starts_with(".") &&
           name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string TimeText(double t) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", t);
    return text;
}

/// Walks a parsed recording's commands in order and checks each against what came before.
class Checker {
public:
    // Keeps references to all three arguments, so they must outlive it; `out.file` must be set
    // already, since Fail names it.
    Checker(const std::vector<std::string_view>& lines, Recording& out, std::string& error)
        : lines(lines), out(out), error(error) {}

    bool Header(const ScriptCommand& c, const std::string& version) {
        if (c.verb != Verb::Recording)
            return Fail(c.line, "not a recording: its first line must be the \"recording\" header");
        if (c.recorded.version != version)
            return Fail(c.line, "recorded by version " + c.recorded.version + " of the game; this is version " + version +
                                    ": a recording plays only on the version that made it");
        out.header = c.recorded;
        Check(c);
        return true;
    }

    bool Next(const ScriptCommand& c) {
        // Nothing may follow the end line, as its count and hash would not cover it.
        if (ended) return Fail(c.line, "a line after the \"end\" line");
        switch (c.verb) {
        case Verb::Recording: return Fail(c.line, "a second \"recording\" header");
        case Verb::Data: return Data(c);
        case Verb::Frame: return Frame(c);
        case Verb::Input:
        case Verb::Window: return Event(c);
        case Verb::End: return End(c);
        // Script commands are kept but not hashed, matching the Recorder's unchecked lines.
        default: out.script.commands.push_back(c); return true;
        }
    }

    bool Finish(int lastLine) {
        if (!ended) return Fail(lastLine, "the recording stops without its \"end\" line: it was cut short");
        return true;
    }

private:
    bool Data(const ScriptCommand& c) {
        if (!out.frames.empty()) return Fail(c.line, "a \"data\" line after the first frame");
        // WriteDataFiles joins this name to a folder, so "a/b" and ".x" are refused before they
        // are stored.
        if (!SafeFileName(c.file)) return Fail(c.line, "bad data file name \"" + c.file + "\": expected a plain file name");
        if (!names.insert(c.file).second) return Fail(c.line, "the data file \"" + c.file + "\" is given twice");
        out.data.push_back({c.file, c.arg->get<std::string>()});
        Check(c);
        return true;
    }

    bool Frame(const ScriptCommand& c) {
        if (closed) return Fail(c.line, "a frame after \"window closed\"");
        // Line times must be the running sum. With frames of 0.05 the third stands at 0.15; if the
        // second were taken out, 0.10 would be expected there and the line refused.
        realTime += c.recorded.frameSeconds;
        if (std::fabs(c.time - realTime) > kTimeTolerance)
            return Fail(c.line, "frame at " + TimeText(c.time) + " does not follow from the frames before it (" +
                                    TimeText(realTime) + "): a frame was changed or left out");
        out.frames.push_back({c.recorded.frameSeconds, {}});
        Check(c);
        return true;
    }

    bool Event(const ScriptCommand& c) {
        // A window may close before its first frame.
        if (out.frames.empty() && !closed && !c.recorded.closed)
            return Fail(c.line, "input before the first \"frame\" line");
        // Events carry the time of the latest frame line, or 0 if the window closed before any.
        if (std::fabs(c.time - realTime) > kTimeTolerance)
            return Fail(c.line, "time " + TimeText(c.time) + " is not its frame's (" + TimeText(realTime) + ")");
        Check(c);
        // The marker itself is not stored; it only sends later events to `closing`, as no frame
        // may follow to hold them.
        if (c.recorded.closed) {
            if (closed) return Fail(c.line, "a second \"window closed\"");
            closed = true;
            return true;
        }
        (closed ? out.closing : out.frames.back().events).push_back(c);
        return true;
    }

    bool End(const ScriptCommand& c) {
        ended = true;
        // Three frame lines need "end 3"; a wrong count is reported as such before the hash is
        // compared.
        if (c.recorded.frames != static_cast<long long>(out.frames.size()))
            return Fail(c.line, "the end line counts " + std::to_string(c.recorded.frames) + " frames, the recording has " +
                                    std::to_string(out.frames.size()) + ": frames were added or left out");
        if (c.recorded.check != Recorder::HexCheck(hash))
            return Fail(c.line, "the recording was changed after it was made: its check does not match its lines");
        out.crash = c.recorded.crash;
        return true;
    }

    // A comment added to a line changes nothing that plays.
    void Check(const ScriptCommand& c) {
        // Command lines count from 1, `lines` from 0. The written text is hashed, not the parsed
        // values, so turning 0.05 into 0.050 already breaks the check.
        hash = Recorder::HashLine(hash, ScriptParser::WithoutComment(lines[static_cast<size_t>(c.line - 1)]));
    }

    // The result is false each time, so a caller can set the error and leave in one return.
    bool Fail(int line, const std::string& why) {
        error = out.file + ":" + std::to_string(line) + ": " + why;
        return false;
    }

    const std::vector<std::string_view>& lines;
    Recording& out;
    std::string& error;
    uint64_t hash = Recorder::kHashStart;
    double realTime = 0;
    bool ended = false;
    bool closed = false;
    std::set<std::string> names;
};

} // namespace

bool RecordingReader::Parse(std::string_view text, const std::string& file, const std::string& version, Recording& out,
                            std::string& error) {
    // Filled apart from `out`, which is left alone when a check fails.
    Recording recording;
    recording.file = file;
    recording.script.file = file;
    const std::vector<std::string_view> lines = SplitLines(text);
    const int lastLine = std::max<int>(1, static_cast<int>(lines.size()));
    // Must come before `text.back()`, which needs at least one character.
    if (text.empty()) return error = file + ":1: not a recording: the file is empty", false;
    // The recorder ends every line: a last line without its newline was cut in the middle.
    if (text.back() != '\n') return error = file + ":" + std::to_string(lastLine) + ": the recording stops in the middle of this line: it was cut short", false;

    Script parsed;
    if (!ScriptParser::Parse(text, file, parsed, error)) return false;
    Checker checker(lines, recording, error);
    if (parsed.commands.empty()) return error = file + ":" + std::to_string(lastLine) + ": not a recording: it has no lines", false;
    if (!checker.Header(parsed.commands.front(), version)) return false;
    for (size_t i = 1; i < parsed.commands.size(); ++i)
        if (!checker.Next(parsed.commands[i])) return false;
    if (!checker.Finish(lastLine)) return false;
    out = std::move(recording);
    return true;
}

bool RecordingReader::Load(const std::string& path, const std::string& version, Recording& out, std::string& error) {
    std::error_code ec;
    // On some systems a directory can be opened as a stream, so the kind of file is tested first.
    if (!std::filesystem::is_regular_file(path, ec)) return error = "cannot read recording \"" + path + "\": not a file", false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read recording \"" + path + "\"", false;
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, version, out, error);
}

// Stops at the first file that fails; those written before it stay in `dir`. An existing file of
// the same name is replaced.
bool RecordingReader::WriteDataFiles(const Recording& recording, const std::string& dir, std::string& error) {
    for (const DataFile& f : recording.data) {
        const std::filesystem::path path = std::filesystem::path(dir) / f.name;
        std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
        outFile << f.bytes;
        // Flushed here because the stream's destructor would drop a write error; a failed open
        // shows up here too.
        if (!outFile.flush()) return error = "cannot write \"" + path.string() + "\"", false;
    }
    return true;
}

} // namespace locura::app
