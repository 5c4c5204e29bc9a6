// Loading a generated 10,000-object scene file: the file read and built into a staging scene,
// and a whole load through the scene manager (build, replace the previous copy, OnCreate).
// Memory per object counts what stays on the heap while the scene is loaded (this binary's
// operator new keeps a tally) plus the pooled objects and components, which bypass it; the peak counts
// the most the heap held during the build (the file's text and what parsing it needs included).
#include "bench/GeneratedScene.h"
#include "engine/core/ComponentPool.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>

namespace {
// The tally runs only around the one load that is measured for memory, not while timing.
bool counting = false;
size_t liveBytes = 0;
size_t peakBytes = 0;
size_t allocations = 0;
} // namespace

// Out of line, so the compiler never pairs an inlined malloc with a delete it cannot see.
[[gnu::noinline]] void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    if (counting) {
        liveBytes += malloc_usable_size(p);
        if (liveBytes > peakBytes) peakBytes = liveBytes;
        ++allocations;
    }
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    if (counting) liveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {
using namespace locura;
namespace fs = std::filesystem;

constexpr int kObjects = bench::kSceneObjects;

fs::path ContentDir() { return bench::GeneratedContentDir(); }

void ReportMemory(benchmark::State& state, size_t heapBytes, size_t pooledBytes, size_t allocs) {
    const double n = kObjects;
    state.counters["bytes_per_object"] = static_cast<double>(heapBytes + pooledBytes) / n;
    state.counters["allocs_per_object"] = static_cast<double>(allocs) / n;
    state.counters["peak_heap_MB"] = static_cast<double>(peakBytes) / (1024.0 * 1024.0);
    state.counters["objects"] = n;
}

void BM_SceneFileBuild(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    const std::string content = ContentDir().string();
    const std::string path = (ContentDir() / "scenes" / "Bench.scene.json").string();
    std::string error;
    for (auto _ : state) {
        auto staging = world.NewStagingScene("Bench");
        if (!SceneFile::Build(path, content, world, *staging, error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        world.ClearStaging(*staging);
        state.ResumeTiming();
    }
    auto staging = world.NewStagingScene("Bench");
    liveBytes = peakBytes = allocations = 0;
    const size_t pooledBefore = ComponentPool::BytesInUse();
    counting = true;
    SceneFile::Build(path, content, world, *staging, error);
    counting = false;
    ReportMemory(state, liveBytes, ComponentPool::BytesInUse() - pooledBefore, allocations);
}
BENCHMARK(BM_SceneFileBuild)->Unit(benchmark::kMillisecond);

void BM_SceneLoadNow(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    SceneManager::SetContentDir(ContentDir().string());
    SceneManager::LoadSceneNow("Bench");
    world.Step(1.0f / 60);  // frees the first copy's staging leftovers
    for (auto _ : state) {
        if (!SceneManager::LoadSceneNow("Bench")) state.SkipWithError("the generated scene did not load");
        state.PauseTiming();
        world.Step(1.0f / 60);  // frees the replaced copy at the end of the frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoadNow)->Unit(benchmark::kMillisecond);

// The same first load in a new process each time (locura_bench_firstload): what a player waits
// for, without the heap and caches this binary has warmed. Besides the time, the mean processor
// time and page faults of the load: the faults are the steadiest figure on a noisy machine.
void BM_SceneLoadInAFreshProcess(benchmark::State& state) {
    const std::string command = std::string(LOCURA_FIRST_LOAD_BINARY) + " '" + ContentDir().string() + "'";
    double cpuTotal = 0, faultsTotal = 0;
    for (auto _ : state) {
        std::FILE* child = ::popen(command.c_str(), "r");
        double ms = -1, cpu = 0, user = 0, sys = 0, faults = 0;
        if (!child || std::fscanf(child, "%lf %lf user %lf sys %lf faults %lf", &ms, &cpu, &user, &sys, &faults) != 5)
            ms = -1;
        if (child && ::pclose(child) != 0) ms = -1;
        if (ms < 0) {
            state.SkipWithError("locura_bench_firstload failed");
            return;
        }
        state.SetIterationTime(ms / 1000);
        cpuTotal += cpu;
        faultsTotal += faults;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpuTotal / n;
    state.counters["page_faults"] = faultsTotal / n;
}
BENCHMARK(BM_SceneLoadInAFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

