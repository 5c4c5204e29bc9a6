// The scene reader on one object with many keys and its last key repeated: refusing it must
// cost work in proportion to its size, so the time per key stays flat (it grows a little once
// the object no longer fits in the caches).
#include "engine/core/JsonDocument.h"

#include <benchmark/benchmark.h>
#include <string>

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

} // namespace
