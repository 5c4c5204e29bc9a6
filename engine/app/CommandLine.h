// The command line of the locura executable. Every flag is one entry of a table in
// CommandLine.cpp (name, value, help, how it is read), so a new flag is one line there plus
// its field here.
#pragma once
#include "engine/core/Screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace locura::app {

struct AppOptions {
    static constexpr uint64_t kDefaultSeed = 1;

    bool help = false;
    bool headless = false;
    std::string contentDir;
    std::string dataDir;
    std::string scene;
    std::optional<double> seconds;  // real time
    std::optional<long long> frames;
    float dt = 1.0f / 60.0f;        // real seconds per frame
    int screenWidth = Screen::kDefaultWidth;
    int screenHeight = Screen::kDefaultHeight;
    uint64_t seed = kDefaultSeed;
    std::string scriptPath;
    std::string audioOutPath;  // mix the run's sound into this WAV file
    std::string screenshotPath;  // write the run's last frame as a PNG
    std::string recordPath;      // write the run's input and frame times as a recording
    std::string replayPath;      // play a recording instead of a player
    std::vector<std::string> given;  // the flags on the command line, by name
};

class CommandLine {
public:
    /// Reads `args` (without the program name) over `options`, which holds the defaults.
    /// Returns false with a one-line reason in `error`. With --help anywhere only `help` is set.
    /// A content folder (given or default) must exist; the scene name is checked by the app.
    static bool Parse(const std::vector<std::string>& args, AppOptions& options, std::string& error);
    /// The usage text printed by --help, one flag a line.
    static std::string Usage(const std::string& program);
};

} // namespace locura::app
