// The art: a drawn frame of the ArtRoom at the lamp's view, 1280 x 720 with the interface (its
// draw calls and triangles as counters; software Mesa under Xvfb, or SDL's off-screen driver),
// and the generators' whole runs: every surface texture painted and written, every mesh built
// and written. The drawn frame is skipped when no GL context can be had.
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "tests/support/DrawingWindow.h"
#include "tools/assetgen/Textures.h"
#include "tools/meshgen/Meshes.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

namespace {
using namespace locura;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void BM_DrawnFrameOfTheArtRoom(benchmark::State& state) {
    std::string error;
    auto backend = test::OpenDrawingWindow(kWidth, kHeight, error);
    if (!backend) return state.SkipWithError(("no GL context: " + error).c_str());
    Log::SetPrintToStdout(false);
    Audio::ResetSettings();
    World world;
    GlRenderer* gl = &test::AttachDrawing(world, *backend, kWidth, kHeight);
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    if (!SceneManager::LoadSceneNow("ArtRoom")) return state.SkipWithError("the ArtRoom does not load");
    for (int i = 0; i < 20; ++i) world.Step(1.0f / 20.0f);  // past the fade-in; GPU copies made
    SDL_GL_SwapWindow(backend->Window());
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        SDL_GL_SwapWindow(backend->Window());  // the picture is only done once it is shown
    }
    state.counters["draw_calls"] = gl->Stats().drawCalls;
    state.counters["triangles"] = gl->Stats().triangles;
    state.counters["lights"] = gl->Stats().lights;
    state.SetLabel(backend->ContextDescription());
}
BENCHMARK(BM_DrawnFrameOfTheArtRoom)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

std::filesystem::path ScratchFolder(const char* what) {
    return std::filesystem::temp_directory_path() / ("locura-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
}

void BM_TextureGeneration(benchmark::State& state) {
    const auto dir = ScratchFolder("textures");
    for (auto _ : state) {
        const std::string error = assetgen::WriteSurfaces(dir);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    std::filesystem::remove_all(dir);
    state.counters["surfaces"] = static_cast<double>(assetgen::AllSurfaces().size());
}
BENCHMARK(BM_TextureGeneration)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MeshGeneration(benchmark::State& state) {
    const auto dir = ScratchFolder("meshes");
    for (auto _ : state) {
        const std::string error = meshgen::WriteMeshes(dir);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    std::filesystem::remove_all(dir);
    state.counters["meshes"] = static_cast<double>(meshgen::AllMeshes().size());
}
BENCHMARK(BM_MeshGeneration)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
