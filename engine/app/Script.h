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
// An ID or name with spaces is written as a JSON string: "Main Camera".
#pragma once
#include "engine/core/Codec.h"
#include "engine/input/InputEvent.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace locura::app {

struct ScriptCommand {
    enum class Verb { Input, Call, CallClass, Print, Screenshot, Focus, Quit };

    double time = 0;     // real seconds since start
    int line = 0;        // 1-based, in the script file
    Verb verb = Verb::Quit;
    InputEvent input;    // Verb::Input
    std::string object;  // Call, Print: a scene-file id or an object name
    std::string type;    // Call, Print: a component type (or "SceneObject"); CallClass: the class
    std::string member;  // the operation, or the field for Print
    std::optional<Json> arg;
    std::string file;    // Screenshot: the PNG to write
    bool focused = true; // Focus: gained (true) or lost
    std::string text;    // the line without time and comment, for messages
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
};

} // namespace locura::app
