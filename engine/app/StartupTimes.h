// Where a run's start goes: the steps the app passes on its way to the first frame shown. With
// LOCURA_STARTUP_TIMES set, one line on standard error once that frame is shown:
//   Start-up times: main 12.1/11.9 video 18.0/16.2 window 70.3/58.8 ... shown 121.4/96.0
// each step's moment on the monotonic clock and the main thread's processor time, both in
// milliseconds: the clock since the machine started (the start-up benchmark, which knows when
// it spawned the game, subtracts its own reading), the processor time since the process began.
#pragma once
#include <string_view>

namespace locura::app {

class StartupTimes {
public:
    /// Notes that the run has passed `step` (a word without spaces). Nothing when not asked for.
    static void Mark(std::string_view step);
    /// Marks "shown" and prints the line, once per process.
    static void FirstFrameShown();
    /// Whether LOCURA_STARTUP_TIMES asked for the line.
    static bool Wanted();
};

} // namespace locura::app
