// Frame-loop costs: OnFrame dispatch against a plain loop of virtual calls, idle components,
// and routines resumed every frame.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Storage.h"
#include "engine/core/World.h"
#include "bench/PlainLoop.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace locura;

// The body is as small as it can be while still leaving a trace, so the time measured is nearly
// all dispatch.
struct Ticker : Component {
    int count = 0;
    void OnFrame() override { ++count; }
};

// Unlike Ticker it does not override OnFrame, so it has no per-frame work of its own.
struct Idle : Component {
    int count = 0;
};

struct Looper : Component {
    long resumes = 0;
    // Never finishes: it suspends at the co_await and adds one to resumes each time it is woken,
    // so a single start lasts for the whole benchmark.
    Routine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++resumes;
        }
    }
};


void BM_OnFrame(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateObject("t")->AddComponent<Ticker>();
    world.Step(1.0f / 60);  // starts them
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OnFrame)->Arg(1000)->Arg(10000)->Arg(100000);

// The yardstick for BM_OnFrame: the same numbers of heap objects, each bumping an int through a
// virtual call, with no World around them.
void BM_PlainVirtualLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < n; ++i) objects.push_back(MakePlainTicker());
    for (auto _ : state) {
        TickAll(objects);
        // Makes the compiler assume memory is read and written here, so it cannot drop the
        // increments or merge them across iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);

// Arg 0 times a World without objects; taking that from the 100000 result leaves what the idle
// components add to a frame.
void BM_IdleComponents(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateObject("idle")->AddComponent<Idle>();
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    // Counted per frame, not per component: with n = 0, iterations times n would be zero and its
    // inverse meaningless.
    state.counters["frame_ns"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleComponents)->Arg(0)->Arg(100000);

void BM_RoutinesNextFrame(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* l = world.CreateObject("r")->AddComponent<Looper>();
        l->StartRoutine(l->Loop());
    }
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesNextFrame)->Arg(10000);

} // namespace

namespace {
struct PlainTicker : PlainBase {
    int count = 0;
    void Tick() override { ++count; }
};
} // namespace
// Stands outside the unnamed namespace to have external linkage, as the declaration used by
// BM_PlainVirtualLoop above needs; callers see only PlainBase.
std::unique_ptr<PlainBase> MakePlainTicker() { return std::make_unique<PlainTicker>(); }

// Benchmarks that walk over a save point save: into a folder of their own, never beside the
// binary or into the player's data.
int main(int argc, char** argv) {
    std::string folder = (std::filesystem::temp_directory_path() / "locura-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and
    // folder then holds the real name.
    if (!::mkdtemp(folder.data())) return 1;
    // Has to come before the benchmarks run, or their saves would go to the default place.
    locura::Storage::SetPersistentDataPath(folder);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload reports failure without throwing, so a folder that cannot be deleted
    // does not change the exit code.
    std::filesystem::remove_all(folder, ec);
    return 0;
}
