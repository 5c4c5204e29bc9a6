// --record: writes what the platform gives a run (input, frame times, window focus and size)
// as a recording, the script format with its recording lines (Script.h), so --replay plays
// the same game again. Each frame's lines are flushed before the frame runs, and a crash
// writes the end line with the signal's name ("exit" when a library calls exit()), so a run
// that dies is still its reproduction.
#pragma once
#include "engine/app/Script.h"
#include "engine/input/InputSink.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace locura::app {

/// One file of the data folder as the run finds it.
struct DataFile {
    std::string name;
    std::string bytes;
};

class Recorder {
public:
    /// Files above this size are left out of a recording (one WARN each): the game's own are tiny.
    static constexpr size_t kMaxDataFileBytes = 1 << 20;

    /// Creates (or replaces) the recording file; nullptr with the reason when it cannot be made.
    static std::unique_ptr<Recorder> Open(const std::string& path, std::string& error);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// The regular files directly in `dir`, by name (temporaries starting with '.' left out).
    static std::vector<DataFile> ReadDataFolder(const std::string& dir);

    /// The first lines: the header and the data folder's files.
    void WriteHeader(const ScriptCommand::Recorded& header, const std::vector<DataFile>& files);
    /// A sink that keeps each event for the coming frame's lines, then hands it to `next`.
    InputSink Tap(InputSink next);
    void FocusChanged(bool focused);
    /// A script command that ran (call, print, screenshot, quit): kept, outside the check.
    void CommandRan(const ScriptCommand& command);
    /// A frame began and all its input is in: its frame line, a size line if the screen changed,
    /// then the frame's events, flushed.
    void FrameBegins(double realTime, float frameSeconds);
    /// The events of the look at the window that ended the run, if any, then the end line.
    /// False if any write failed (one ERROR said so).
    bool Finish(double realTime);

    /// How a float is written so that reading it back gives the same float.
    static std::string FloatText(float value);
    /// A word as the script reader reads it back: plain, or a JSON string when it must be.
    static std::string WordText(const std::string& word);
    static std::string InputText(const InputEvent& event);
    /// FNV-1a over the recorded lines, each followed by a newline.
    static uint64_t HashLine(uint64_t hash, std::string_view line);
    static constexpr uint64_t kHashStart = 14695981039346656037ull;
    static std::string HexCheck(uint64_t hash);

private:
    explicit Recorder(std::FILE* file, std::string path);
    void Line(double realTime, const std::string& body, bool checked);
    void Flush();
    void PrepareCrashLine(double realTime);

    struct Pending {
        std::string body;
        bool checked;
    };
    std::FILE* file;
    std::string path;
    uint64_t hash = kHashStart;
    long long frames = 0;
    int width = 0;
    int height = 0;
    bool failed = false;
    std::vector<Pending> pending;
};

} // namespace locura::app
