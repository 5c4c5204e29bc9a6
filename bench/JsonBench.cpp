// The scene reader on one object with many keys and its last key repeated: refusing it must
// cost work in proportion to its size (the fitted complexity is printed as BigO).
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
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JsonObjectWithManyKeys)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
