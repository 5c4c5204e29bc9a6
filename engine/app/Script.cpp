/*
 * Turns script text into a list of timed commands, or into one message that says where and why it
 * stopped. Load reads the file and hands the text to Parse, which cuts it into lines; ParseLine
 * removes the comment, reads the time and passes the rest to ReadCommand. That picks a reader by
 * the first word, and the readers pull their words off a shared LineReader. A failed step returns
 * false and leaves its reason there, so a reader chained with && stops at the first bad word. The
 * caller's Script changes only when the whole text has parsed.
 */
#include "engine/app/Script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace locura::app {
namespace {

using Kind = InputEvent::Kind;
using Verb = ScriptCommand::Verb;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

/// Length of the quoted text starting at s[0] == '"', closing quote included; 0 if unterminated.
size_t QuotedLength(std::string_view s) {
    for (size_t i = 1; i < s.size(); ++i) {
        // A backslash hides the character after it, so an escaped quote does not end the text: for
        // "a\"b" the loop skips from index 2 to 4 and returns 6.
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') return i + 1;
    }
    return 0;
}

/// The line up to its comment: a '#' outside quoted text.
std::string_view StripComment(std::string_view line) {
    // Quoted stretches are jumped over whole, so "#1" keeps its '#', also inside a JSON argument,
    // while a#b is cut to a.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#') return line.substr(0, i);
        if (line[i] != '"') continue;
        size_t length = QuotedLength(line.substr(i));
        if (length == 0) return line;  // the reader reports the open quote
        i += length - 1;
    }
    return line;
}

std::string_view FirstWord(std::string_view line) {
    line = Trim(line);
    size_t end = 0;
    while (end < line.size() && !IsSpace(line[end])) ++end;
    return line.substr(0, end);
}

/// Length of the well-formed UTF-8 sequence at s[0] (a byte of 0x80 or more), 0 if there is none.
size_t Utf8SequenceLength(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    // The lead byte gives the length: 0xC3 means 2, 0xE2 means 3, 0xF0 means 4. Continuation
    // bytes, 0xC0 and 0xC1 give 0. 0xF5 and above come out as 3 here and are refused on the next
    // line.
    const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || s.size() < length || lead >= 0xF5) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

/// The text as a person can read it in an error line: control bytes and bytes that are not
/// UTF-8 (a binary file given as a script) become \xNN.
std::string Printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The number of bytes to copy unchanged; 0 means this one byte is escaped, as a tab
        // becomes \x09. The scan then resumes at the very next byte, so valid text behind a bad
        // byte survives.
        const size_t sequence = c >= 0x80 ? Utf8SequenceLength(text.substr(i)) : (c >= 0x20 && c != 0x7F ? 1 : 0);
        if (sequence > 0) {
            out.append(text.substr(i, sequence));
            i += sequence;
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        ++i;
    }
    return out;
}

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

/// Reads the words of one line in order; the first failure keeps its reason in `error`.
class LineReader {
public:
    // Only a view is kept, so the text must outlive the reader. Trimming here and in Advance keeps
    // the rule the other methods count on: rest is empty or starts at a word.
    explicit LineReader(std::string_view text) : rest(Trim(text)) {}

    bool AtEnd() const { return rest.empty(); }
    std::string_view Rest() const { return rest; }

    /// A word, or a JSON string for a word with spaces. `what` names it in the error.
    bool Word(const char* what, std::string& out) {
        if (rest.empty()) return Fail("missing " + std::string(what));
        if (rest.front() == '"') return QuotedWord(what, out);
        size_t end = 0;
        while (end < rest.size() && !IsSpace(rest[end])) ++end;
        out = std::string(rest.substr(0, end));
        Advance(end);
        return true;
    }

    bool Number(const char* what, float& out) {
        double d = 0;
        if (!Number(what, d)) return false;
        out = static_cast<float>(d);
        return true;
    }

    bool Number(const char* what, double& out) {
        std::string word;
        if (!Word(what, word)) return false;
        const char* end = word.data() + word.size();
        auto [ptr, ec] = std::from_chars(word.data(), end, out);
        // The whole word has to be used up, so 1.5s fails because ptr stops at the s. from_chars
        // also accepts inf and nan, which is why isfinite is tested as well.
        if (ec != std::errc() || ptr != end || !std::isfinite(out))
            return Fail("bad " + std::string(what) + " " + Quoted(word) + ": expected a number");
        return true;
    }

    // For a signed T, -3 parses and is then refused by out < 0; for an unsigned one, such as the
    // seed, from_chars itself refuses the minus sign. A value too large for T is an error in ec,
    // not wrapped.
    template <class T>
    bool Whole(const char* what, T& out) {
        std::string word;
        if (!Word(what, word)) return false;
        const char* end = word.data() + word.size();
        auto [ptr, ec] = std::from_chars(word.data(), end, out);
        if (ec != std::errc() || ptr != end || out < 0)
            return Fail("bad " + std::string(what) + " " + Quoted(word) + ": expected a whole number 0 or more");
        return true;
    }

    /// The next word must be `keyword`.
    bool Keyword(std::string_view keyword) {
        std::string word;
        if (!Word(std::string(keyword).c_str(), word)) return false;
        if (word != keyword) return Fail("expected " + Quoted(keyword) + ", got " + Quoted(word));
        return true;
    }

    /// WIDTHxHEIGHT in pixels, each 1 to 16384.
    bool Size(const char* what, int& width, int& height) {
        std::string word;
        if (!Word(what, word)) return false;
        const size_t cross = word.find('x');
        const auto side = [&](std::string_view text, int& out) {
            // An empty side fails in from_chars, so x720 and 1280x are refused, and 1280x720x2
            // fails because the second side is not used up. width may already be set when height
            // is refused.
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
            return ec == std::errc() && ptr == text.data() + text.size() && out >= 1 && out <= 16384;
        };
        if (cross == std::string::npos || !side(std::string_view(word).substr(0, cross), width) ||
            !side(std::string_view(word).substr(cross + 1), height))
            return Fail("bad " + std::string(what) + " " + Quoted(word) + ": expected WIDTHxHEIGHT in pixels");
        return true;
    }

    bool Count(const char* what, int& out) { return Whole(what, out); }

    /// One of `choices` (a word); its index in `index`.
    bool Choice(const char* what, std::initializer_list<std::string_view> choices, int& index) {
        std::string word;
        if (!Word(what, word)) return false;
        // index counts along with the list, so a caller's table has to keep the order of choices.
        // After a failure index equals the number of choices, one past such a table, so callers
        // must return before using it.
        index = 0;
        std::string list;
        for (std::string_view c : choices) {
            if (word == c) return true;
            list += (list.empty() ? "" : ", ") + std::string(c);
            ++index;
        }
        return Fail("bad " + std::string(what) + " " + Quoted(word) + ": expected one of " + list);
    }

    /// What is left of the line must be nothing, or one JSON value.
    bool OptionalJson(std::optional<Json>& out) {
        if (rest.empty()) return out.reset(), true;
        // With exceptions turned off, bad text gives a discarded value. parse takes the whole
        // rest, so 1 2 is refused, and success leaves the line at its end; readers that finish
        // with this method need no End.
        Json value = Json::parse(rest, nullptr, false);
        if (value.is_discarded()) return Fail("bad argument " + Quoted(rest) + ": expected one JSON value");
        out = std::move(value);
        rest = {};
        return true;
    }

    bool End() {
        if (rest.empty()) return true;
        return Fail("unexpected " + Quoted(rest) + " at the end of the line");
    }

    // Overwrites an earlier reason, so the first one survives only because callers stop at the
    // first false.
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    std::string error;

private:
    bool QuotedWord(const char* what, std::string& out) {
        size_t length = QuotedLength(rest);
        if (length == 0) return Fail("unterminated quoted " + std::string(what));
        Json value = Json::parse(rest.substr(0, length), nullptr, false);
        if (!value.is_string()) return Fail("bad quoted " + std::string(what) + " " + std::string(rest.substr(0, length)));
        if (length < rest.size() && !IsSpace(rest[length]))
            return Fail("quoted " + std::string(what) + " must be followed by a space");
        out = value.get<std::string>();
        Advance(length);
        return true;
    }

    void Advance(size_t count) { rest = Trim(rest.substr(count)); }

    std::string_view rest;
};

bool ReadTouch(LineReader& r, ScriptCommand& c) {
    // Same order as the words given to Choice: for move, phase is 1 and kinds[1] is TouchMove.
    // Change both together.
    constexpr Kind kinds[] = {Kind::TouchDown, Kind::TouchMove, Kind::TouchUp, Kind::TouchCancel};
    int phase = 0;
    if (!r.Choice("touch phase", {"down", "move", "up", "cancel"}, phase)) return false;
    c.input.kind = kinds[phase];
    return r.Count("finger", c.input.finger) && r.Number("x", c.input.x) && r.Number("y", c.input.y) && r.End();
}

bool ReadKey(LineReader& r, ScriptCommand& c) {
    int phase = 0;
    if (!r.Choice("key phase", {"down", "up"}, phase)) return false;
    c.input.kind = phase == 0 ? Kind::KeyDown : Kind::KeyUp;
    return r.Word("key name", c.input.key) && r.End();
}

bool ReadMouse(LineReader& r, ScriptCommand& c) {
    constexpr Kind kinds[] = {Kind::MouseDown, Kind::MouseUp, Kind::MouseMove};
    int phase = 0;
    if (!r.Choice("mouse phase", {"down", "up", "move"}, phase)) return false;
    c.input.kind = kinds[phase];
    // A move line carries no button, so its next word is already x; reading one here would take x
    // as the button.
    if (c.input.kind != Kind::MouseMove && !r.Count("button", c.input.button)) return false;
    return r.Number("x", c.input.x) && r.Number("y", c.input.y) && r.End();
}

bool ReadRecordingHeader(LineReader& r, ScriptCommand::Recorded& h) {
    int window = 0;
    // The comma near the end stores the yes or no, index 1 being yes, before End checks for
    // leftover words.
    return r.Word("version", h.version) && r.Keyword("seed") && r.Whole("seed", h.seed) && r.Keyword("scene") &&
           r.Word("scene", h.scene) && r.Keyword("screen") && r.Size("screen", h.width, h.height) &&
           r.Keyword("window") && r.Choice("window", {"no", "yes"}, window) && (h.window = window == 1, r.End());
}

bool ReadData(LineReader& r, ScriptCommand& c) {
    if (!r.Word("file", c.file) || !r.OptionalJson(c.arg)) return false;
    // OptionalJson accepts a missing argument and other JSON types, so both are refused here. An
    // empty string still passes, so an empty file can be given.
    if (!c.arg || !c.arg->is_string()) return r.Fail("expected the file's text as one JSON string");
    return true;
}

bool ReadWindow(LineReader& r, ScriptCommand::Recorded& w) {
    int what = 0;
    // Fields of the other changes keep their defaults, so focused stays unset for size and closed.
    // That tells focus lost, which is false, from no focus change.
    if (!r.Choice("window change", {"focus", "size", "closed"}, what)) return false;
    if (what == 1) return r.Size("size", w.width, w.height) && r.End();
    if (what == 2) return w.closed = true, r.End();
    int focus = 0;
    if (!r.Choice("focus", {"lost", "gained"}, focus)) return false;
    w.focused = focus == 1;
    return r.End();
}

bool ReadEnd(LineReader& r, ScriptCommand::Recorded& e) {
    if (!r.Whole("frame count", e.frames) || !r.Word("check", e.check)) return false;
    const bool hex = e.check.size() == 16 && e.check.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!hex) return r.Fail("bad check " + Quoted(e.check) + ": expected 16 hexadecimal digits");
    if (r.AtEnd()) return true;
    return r.Keyword("crashed") && r.Word("signal", e.crash) && r.End();
}

// A verb that no branch takes is read as end, so this relies on IsRecordedVerb having been asked
// first. A verb added there needs a branch here too.
bool ReadRecorded(LineReader& r, const std::string& verb, ScriptCommand& c) {
    if (verb == "recording") return c.verb = Verb::Recording, ReadRecordingHeader(r, c.recorded);
    if (verb == "data") return c.verb = Verb::Data, ReadData(r, c);
    if (verb == "frame") {
        c.verb = Verb::Frame;
        if (!r.Number("frame time", c.recorded.frameSeconds) || !r.End()) return false;
        // Tested after Number has narrowed the value to float: 1e-60 is above 0 as a double but
        // becomes 0 as a float and is refused.
        if (!(c.recorded.frameSeconds > 0)) return r.Fail("bad frame time: it must be above 0");
        return true;
    }
    if (verb == "window") return c.verb = Verb::Window, ReadWindow(r, c.recorded);
    c.verb = Verb::End;
    return ReadEnd(r, c.recorded);
}

bool IsRecordedVerb(const std::string& verb) {
    return verb == "recording" || verb == "data" || verb == "frame" || verb == "window" || verb == "end";
}

bool ReadCommand(LineReader& r, const std::string& verb, ScriptCommand& c) {
    if (IsRecordedVerb(verb)) return ReadRecorded(r, verb, c);
    if (verb == "touch" || verb == "key" || verb == "mouse") {
        c.verb = Verb::Input;
        if (verb == "touch") return ReadTouch(r, c);
        if (verb == "key") return ReadKey(r, c);
        return ReadMouse(r, c);
    }
    if (verb == "call") {
        c.verb = Verb::Call;
        return r.Word("object", c.object) && r.Word("component", c.type) && r.Word("operation", c.member) &&
               r.OptionalJson(c.arg);
    }
    if (verb == "call-class") {
        c.verb = Verb::CallClass;
        return r.Word("class", c.type) && r.Word("operation", c.member) && r.OptionalJson(c.arg);
    }
    if (verb == "print") {
        c.verb = Verb::Print;
        return r.Word("object", c.object) && r.Word("component", c.type) && r.Word("field", c.member) && r.End();
    }
    if (verb == "screenshot") {
        c.verb = Verb::Screenshot;
        return r.Word("file", c.file) && r.End();
    }
    if (verb == "focus") {
        c.verb = Verb::Focus;
        int change = 0;
        if (!r.Choice("focus change", {"lost", "gained"}, change)) return false;
        c.focused = change == 1;
        return r.End();
    }
    if (verb == "quit") {
        c.verb = Verb::Quit;
        return r.End();
    }
    return r.Fail("unknown command " + Quoted(verb));
}

} // namespace

std::string_view ScriptParser::WithoutComment(std::string_view line) { return Trim(StripComment(line)); }

bool ScriptParser::ParseLine(std::string_view line, ScriptCommand& command, bool& empty, std::string& error) {
    LineReader r(StripComment(line));
    empty = r.AtEnd();
    if (empty) return true;
    command = ScriptCommand{};
    std::string verb;
    if (!r.Number("time", command.time)) return error = r.error, false;
    if (command.time < 0) return error = "bad time: it must not be negative", false;
    if (r.AtEnd()) return error = "missing a command after the time", false;
    command.text = std::string(r.Rest());
    if (!r.Word("command", verb) || !ReadCommand(r, verb, command)) return error = r.error, false;
    return true;
}

bool ScriptParser::Parse(std::string_view text, const std::string& file, Script& script, std::string& error) {
    Script out;
    out.file = file;
    int number = 0;
    double lastTime = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: end is then npos, substr took the whole rest, and
        // the empty text ends the loop. Without the test, npos + 1 would wrap to 0 and the same
        // line would be read forever.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;

        ScriptCommand command;
        bool empty = false;
        std::string why;
        if (!ParseLine(line, command, empty, why)) return error = file + ":" + std::to_string(number) + ": " + why, false;
        if (empty) continue;
        // Equal times are allowed and keep their file order. Blank lines do not move lastTime, and
        // the first command is compared with 0.
        if (command.time < lastTime) {
            error = file + ":" + std::to_string(number) + ": time " + Printable(FirstWord(line)) +
                    " goes back before the line above it";
            return false;
        }
        lastTime = command.time;
        command.line = number;
        command.source = file;
        out.commands.push_back(std::move(command));
    }
    script = std::move(out);
    return true;
}

bool ScriptParser::Load(const std::string& path, Script& script, std::string& error) {
    // A folder opens as a stream that reads nothing: it would pass as an empty script.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return error = "cannot read script " + Quoted(path) + ": not a file", false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read script " + Quoted(path), false;
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, script, error);
}

} // namespace locura::app
