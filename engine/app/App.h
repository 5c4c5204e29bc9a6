// The locura executable's start-up and main loop: reads the command line and the script,
// sets up the World, the content folder, the data directory and the screen size, loads the
// first scene, then runs frames until the time or frame limit, a script quit, or Quit().
#pragma once
#include "engine/input/InputSink.h"

#include <string>

namespace locura {
class World;
}

namespace locura::app {

/// What the engine needs to know about the game it runs.
struct AppInfo {
    std::string gameName;
    std::string version;
    std::string startScene;
    std::string defaultContentDir;  // the built content folder
};

/// Exit statuses of Run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       // the run started but could not go on (a scene load failed)
inline constexpr int kExitBadArguments = 2;  // bad command line or script; nothing ran

/// Runs the game; returns the process exit status. Errors before the run are one line on
/// standard error; everything after goes to the log on standard output.
int Run(int argc, char** argv, const AppInfo& info);

/// The window lost (false) or regained (true) focus, or the app went to the background and
/// came back: sound holds or goes on, AppFocus's listeners hear of it (a level pauses), and on
/// leaving the preferences are written to storage. Script lines `focus lost|gained` come here too.
void FocusChanged(World& world, bool focused);

/// Ends the run after the current frame (the game's quit button). Safe to call at any time.
/// Frames of `frameSeconds` each that a run of `seconds` takes (the last one may pass the end).
long long FramesFor(double seconds, float frameSeconds);
void Quit();
bool QuitRequested();

/// The registry's name for the app's class-wide operations, so scripts and data can reach
/// them: `call-class Application Quit`.
struct Application {};

/// Where script input (and later window input) goes; the input layer sets it. An empty sink
/// drops the events.
void SetInputSink(InputSink sink);

} // namespace locura::app
