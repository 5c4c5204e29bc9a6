// A recording read back for --replay: its header, the data folder it started from, its frames
// with the input and window changes each applied, and the script commands it holds. Reading
// refuses, in one "<file>:<line>: <why>" line, a file that is not a whole recording of this
// version of the game: cut short, changed after it was made, or made by another version.
#pragma once
#include "engine/app/Recorder.h"
#include "engine/app/Script.h"

#include <string>
#include <vector>

namespace locura::app {

struct RecordedFrame {
    float seconds = 0;
    std::vector<ScriptCommand> events;  // input and window lines, in the order they came
};

struct Recording {
    std::string file;
    ScriptCommand::Recorded header;
    std::vector<DataFile> data;
    std::vector<RecordedFrame> frames;
    std::vector<ScriptCommand> closing;  // after "window closed": the events of the run's last look
    Script script;      // call, call-class, print, screenshot and quit lines, run by their times
    std::string crash;  // the signal that ended the recorded run, if one did
};

class RecordingReader {
public:
    /// `version`: the running game's; a recording made by another is refused.
    static bool Parse(std::string_view text, const std::string& file, const std::string& version, Recording& out,
                      std::string& error);
    static bool Load(const std::string& path, const std::string& version, Recording& out, std::string& error);
    /// Writes the recording's data files into `dir` (an empty folder the replay owns).
    static bool WriteDataFiles(const Recording& recording, const std::string& dir, std::string& error);
};

} // namespace locura::app
