// The scene reader on one object with many keys and its last key repeated: refusing it must
// cost work in proportion to its size, so the time per key stays flat (it grows a little once
// the object no longer fits in the caches). And the reader alone on the generated 10,000-object
// scene, streamed as loads read it, from the whole text and through the sliding window, with
// each of its walks (walk:0 the block walk loads use, 1 the same on plain integer code, 2 the
// exact parser alone). And the game's own scenes and prefabs, each streamed from its text as a
// load reads it, with each walk: their accented texts and an editor's long decimals.
#include "bench/GeneratedScene.h"
#include "engine/core/JsonDocument.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace locura;

std::string ObjectWithRepeatedLastKey(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
    return text + ",\"k0\": 0}";
}

void BM_JsonObjectWithManyKeys(benchmark::State& state) {
    const std::string text = ObjectWithRepeatedLastKey(static_cast<int>(state.range(0)));
    std::string error;
    for (auto _ : state) {
        JsonDocument doc;
        if (doc.Parse(text, error)) state.SkipWithError("the repeated key was not refused");
    }
    state.counters["ns_per_key"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JsonObjectWithManyKeys)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

std::string ScenePath() { return bench::GeneratedContentDir() + "/scenes/Bench.scene.json"; }

void ReportBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

JsonWalk WalkOf(const benchmark::State& state) { return static_cast<JsonWalk>(state.range(0)); }

void BM_JsonSceneStreamedFromText(benchmark::State& state) {
    std::stringstream file;
    file << std::ifstream(ScenePath(), std::ios::binary).rdbuf();
    const std::string text = file.str();
    std::string error;
    size_t items = 0;
    for (auto _ : state) {
        JsonDocument doc;
        doc.SetWalk(WalkOf(state));
        if (!doc.ParseStreaming(text, "objects", [&](const JsonValue&) { ++items; }, error))
            state.SkipWithError(error.c_str());
    }
    benchmark::DoNotOptimize(items);
    ReportBytes(state, text.size());
}
BENCHMARK(BM_JsonSceneStreamedFromText)->ArgName("walk")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_JsonSceneStreamedThroughTheWindow(benchmark::State& state) {
    std::string error;
    size_t items = 0, bytes = 0;
    for (auto _ : state) {
        std::FILE* file = std::fopen(ScenePath().c_str(), "rb");
        bytes = 0;
        const JsonDocument::Reader read = [&](char* into, size_t size) {
            const size_t n = std::fread(into, 1, size, file);
            bytes += n;
            return n;
        };
        JsonDocument doc;
        doc.SetWalk(WalkOf(state));
        if (!doc.ParseStreaming(read, "objects", [&](const JsonValue&) { ++items; }, error))
            state.SkipWithError(error.c_str());
        std::fclose(file);
    }
    benchmark::DoNotOptimize(items);
    ReportBytes(state, bytes);
}
BENCHMARK(BM_JsonSceneStreamedThroughTheWindow)->ArgName("walk")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every scene and prefab of the game, in a fixed order.
std::vector<std::string> GameContentTexts() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LOCURA_CONTENT_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".scene.json") || name.ends_with(".prefab.json")) paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const std::string& path : paths) {
        std::stringstream file;
        file << std::ifstream(path, std::ios::binary).rdbuf();
        texts.push_back(file.str());
    }
    return texts;
}

void BM_JsonGameContentStreamedFromText(benchmark::State& state) {
    const std::vector<std::string> texts = GameContentTexts();
    size_t bytes = 0;
    for (const std::string& text : texts) bytes += text.size();
    std::string error;
    size_t items = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            JsonDocument doc;
            doc.SetWalk(WalkOf(state));
            if (!doc.ParseStreaming(text, "objects", [&](const JsonValue&) { ++items; }, error))
                state.SkipWithError(error.c_str());
        }
    }
    benchmark::DoNotOptimize(items);
    state.counters["files"] = static_cast<double>(texts.size());
    ReportBytes(state, bytes);
}
BENCHMARK(BM_JsonGameContentStreamedFromText)->ArgName("walk")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
