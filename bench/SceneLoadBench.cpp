// Loading a generated 10,000-object scene file: the file read and built into a staging scene,
// and a whole load through the scene manager (build, replace the previous copy, OnCreate).
// Memory per object counts what stays on the heap while the scene is loaded (this binary's
// operator new keeps a tally) plus the pooled component slots, which bypass it.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <new>
#include <unistd.h>

namespace {
// The tally runs only around the one load that is measured for memory, not while timing.
bool counting = false;
size_t liveBytes = 0;
size_t allocations = 0;
} // namespace

// Out of line, so the compiler never pairs an inlined malloc with a delete it cannot see.
[[gnu::noinline]] void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    if (counting) {
        liveBytes += malloc_usable_size(p);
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

constexpr int kObjects = 10000;

struct BenchSpin : Component {
    float speed = 0;
    glm::vec3 axis{0, 1, 0};
};

struct BenchCrate : Component {
    std::string label;
    int weight = 0;
    Ref<SceneObject> next;
};

size_t PooledSize(size_t size) { return (size + 15) / 16 * 16; }

/// Objects in groups of ten (a root and nine children); each with a spinner and a crate whose
/// reference points at the next object, so references resolve forwards as often as back.
std::string GenerateScene() {
    std::string text = R"({ "format": "locura-scene/1", "name": "Bench", "objects": [)";
    for (int i = 0; i < kObjects; ++i) {
        std::string id = "o" + std::to_string(i);
        text += i ? ",\n" : "\n";
        text += R"({ "id": ")" + id + R"(", "name": "Crate )" + std::to_string(i) + '"';
        if (i % 10) text += R"(, "parent": "o)" + std::to_string(i - i % 10) + '"';
        text += R"(, "position": [)" + std::to_string(i % 100) + ", 0.5, " + std::to_string(i / 100) + "]";
        text += R"(, "rotation": [0, )" + std::to_string(i % 360) + ", 0]";
        text += R"(, "components": [ { "type": "BenchSpin", "speed": 1.5, "axis": [0, 1, 0] },)";
        text += R"( { "type": "BenchCrate", "label": "crate", "weight": 3, "next": { "ref": "o)" +
                std::to_string((i + 1) % kObjects) + R"(" } } ] })";
    }
    return text + "\n] }\n";
}

/// The generated file in a content folder of its own, made once and removed at exit.
struct GeneratedContent {
    fs::path dir = fs::temp_directory_path() / ("locura-bench-" + std::to_string(::getpid()));
    GeneratedContent() {
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "Bench.scene.json", std::ios::binary) << GenerateScene();
    }
    ~GeneratedContent() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const fs::path& ContentDir() {
    static const GeneratedContent content;
    return content.dir;
}

void ReportMemory(benchmark::State& state, size_t heapBytes, size_t allocs) {
    const double n = kObjects;
    const size_t pooled = PooledSize(sizeof(Transform)) + PooledSize(sizeof(BenchSpin)) + PooledSize(sizeof(BenchCrate));
    state.counters["bytes_per_object"] = static_cast<double>(heapBytes) / n + static_cast<double>(pooled);
    state.counters["allocs_per_object"] = static_cast<double>(allocs) / n;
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
    liveBytes = allocations = 0;
    counting = true;
    SceneFile::Build(path, content, world, *staging, error);
    counting = false;
    ReportMemory(state, liveBytes, allocations);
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

} // namespace

LOCURA_REGISTER_NAMED(BenchSpin, "BenchSpin") {
    c.Field("speed", &BenchSpin::speed);
    c.Field("axis", &BenchSpin::axis);
}
LOCURA_REGISTER_NAMED(BenchCrate, "BenchCrate") {
    c.Field("label", &BenchCrate::label);
    c.Field("weight", &BenchCrate::weight);
    c.Field("next", &BenchCrate::next);
}
