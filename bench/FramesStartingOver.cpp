/*
 * Steps the World once per timed iteration, calling start before the loop and again after each
 * framesPerRun frames; an error from either call ends the loop and becomes the skip reason.
 */
#include "bench/FramesStartingOver.h"

namespace locura::bench {

void StepFramesStartingOver(benchmark::State& state, World& world, int framesPerRun,
                            const std::function<std::string()>& start, float dt) {
    std::string error = start();
    int frames = 0;
    for (auto _ : state) {
        if (!error.empty()) break;
        world.Step(dt);
        if (++frames % framesPerRun != 0) continue;
        state.PauseTiming();
        error = start();
        state.ResumeTiming();
    }
    if (!error.empty()) state.SkipWithError(error.c_str());
}

} // namespace locura::bench
