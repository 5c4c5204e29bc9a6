// A script: timed lines of input and commands, read from a text file. Times are seconds of
// real time since start and never go backwards; `#` starts a comment outside quoted text.
//   0.50 touch down|move|up|cancel FINGER X Y
//   1.00 key down|up NAME
//   1.50 mouse down|up BUTTON X Y      mouse move X Y
//   2.00 call ID Component Op [ARG]    (ARG: one JSON value)
//   2.10 call-class Class Op [ARG]
//   2.20 print ID Component field
//   3.00 screenshot FILE.png           (the frame drawn at that time)
//   4.00 focus lost|gained             (as when the window loses focus or the app goes to the background)
//   9.00 quit
// A recording (--record) adds the lines of what the platform gave the run:
//   0 recording VERSION seed N scene NAME screen WxH window yes|no   (the header, first)
//   0 data FILE "TEXT"                 a file of the data folder as the run found it
//   0.016667 frame SECONDS             a frame begins and covers SECONDS of real time
//   0.016667 window focus lost|gained  0.016667 window size WxH
//   61.02 window closed                the window closed; the events of that last look follow
//   60.1 end FRAMES CHECK [crashed SIGNAL]   (the last line: frame count, FNV-1a of the lines)
// An ID or name with spaces is written as a JSON string: "Main Camera".
#pragma once
#include "engine/core/Codec.h"
#include "engine/input/InputEvent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace locura::app {

struct ScriptCommand {
    enum class Verb { Input, Call, CallClass, Print, Screenshot, Focus, Quit, Recording, Data, Frame, Window, End };

    /// Recording lines only.
    struct Recorded {
        std::string version;  // Recording: the game's version
        uint64_t seed = 0;
        std::string scene;
        int width = 0;        // Recording: the screen; Window: the new size
        int height = 0;
        bool window = false;  // Recording: a window drew the run
        std::optional<bool> focused;  // Window: focus lost (false) or gained (true)
        bool closed = false;          // Window: the window closed, ending the run
        float frameSeconds = 0;       // Frame
        long long frames = 0;         // End
        std::string check;            // End: 16 hex digits
        std::string crash;            // End: the signal that stopped the run, if any
    };

    double time = 0;     // real seconds since start
    int line = 0;        // 1-based, in the script file
    std::string source;  // that file, as named on the command line (a replay runs lines of two)
    Verb verb = Verb::Quit;
    InputEvent input;    // Verb::Input
    std::string object;  // Call, Print: a scene-file id or an object name
    std::string type;    // Call, Print: a component type (or "SceneObject"); CallClass: the class
    std::string member;  // the operation, or the field for Print
    std::optional<Json> arg;
    std::string file;    // Screenshot: the PNG to write
    bool focused = true; // Focus: gained (true) or lost
    std::string text;    // the line without time and comment, for messages
    Recorded recorded;   // Recording, Data (file and arg), Frame, Window, End

    /// A line only a recording has (the header, data, frames, window changes, the end).
    bool IsRecordingLine() const {
        return verb == Verb::Recording || verb == Verb::Data || verb == Verb::Frame || verb == Verb::Window ||
               verb == Verb::End;
    }
};

struct Script {
    std::string file;  // as named on the command line, for messages
    std::vector<ScriptCommand> commands;
};

class ScriptParser {
public:
    /// Parses a whole script. On the first bad line returns false with
    /// "<file>:<line>: <why>" in `error`.
    static bool Parse(std::string_view text, const std::string& file, Script& script, std::string& error);
    /// Reads and parses the file at `path`.
    static bool Load(const std::string& path, Script& script, std::string& error);
    /// Parses one line (comment allowed). Returns false with the reason in `error`; a blank or
    /// comment-only line gives true and leaves `empty` set.
    static bool ParseLine(std::string_view line, ScriptCommand& command, bool& empty, std::string& error);
    /// The line without its comment and the blanks around it.
    static std::string_view WithoutComment(std::string_view line);
};

} // namespace locura::app
