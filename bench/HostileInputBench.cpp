// Input a careless or hostile source can send: a crowd of touches in one frame, a text far
// longer than a page. Both must cost time in proportion to their size, within a frame.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiOverlay.h"

#include <benchmark/benchmark.h>

namespace locura {
namespace {

// Every finger goes down, then up, in one frame each: the time per touch stays flat.
void BM_TouchesInOneFrame(benchmark::State& state) {
    const int fingers = static_cast<int>(state.range(0));
    World world;
    for (auto _ : state) {
        for (int kind = 0; kind < 2; ++kind) {
            for (int f = 0; f < fingers; ++f) {
                InputEvent e;
                e.kind = kind == 0 ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchUp;
                e.finger = f;
                e.x = static_cast<float>(f % 1280);
                Input::QueueEvent(e);
            }
            world.Step(1.0f / 60.0f);
        }
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * fingers);
}
BENCHMARK(BM_TouchesInOneFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A 1.6 MB text on a canvas, gathered for drawing each frame: cut to the drawing limit.
void BM_HugeTextFrame(benchmark::State& state) {
    World world;
    if (!FontAtlas::Default()) {
        state.SkipWithError("the default font is not installed");
        return;
    }
    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* label = world.CreateObject("Label");
    label->SetParent(canvas, false);
    auto* rect = label->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = rect->anchoredPosition = glm::vec2(0);
    rect->sizeDelta = glm::vec2(1280, 720);
    auto* text = label->AddComponent<Text>();
    text->text.assign(static_cast<size_t>(state.range(0)), 'a');
    for (size_t i = 80; i < text->text.size(); i += 81) text->text[i] = ' ';
    std::vector<OverlayQuad> quads;
    for (auto _ : state) {
        quads.clear();
        UiOverlay::Of(world).CollectOverlay(quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_HugeTextFrame)->Arg(1600000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace locura
