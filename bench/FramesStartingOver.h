// The frame loop of the headless frame benchmarks: one frame a benchmark iteration, and every so
// many frames the run starts over outside the timing, since madness or an exit would otherwise
// end the scene being measured.
#pragma once
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <string>

namespace locura::bench {

/// `start` puts the World where each run begins and returns "" or why it could not; the
/// benchmark is then skipped with that reason.
void StepFramesStartingOver(benchmark::State& state, World& world, int framesPerRun,
                            const std::function<std::string()>& start, float dt = 1.0f / 60.0f);

} // namespace locura::bench
