// Drawing costs at 1280 x 720 on the machine's GL (software Mesa under Xvfb, or SDL's
// off-screen driver without a display): a drawn frame of a dark room of 40 boxes with the
// shadow-casting lamp and two bulbs, start-up to the first drawn frame, and the CPU side of a
// frame (what the camera sees) alone. Skipped when no GL context can be had.
#include "engine/app/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneView.h"

#include "tests/support/DrawingWindow.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
using namespace locura;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

void AddBox(World& world, glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
    SceneObject* object = world.CreateObject("box");
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetLocalScale(scale);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetMesh(Mesh::BuiltIn("box"));
    auto material = std::make_shared<Material>();
    material->color = color;
    renderer->SetSharedMaterial(material);
}

/// Floor, ceiling, four walls and 34 crates; the player's camera with its hard-shadow lamp.
Camera* BuildRoom(World& world) {
    glm::vec4 wall(0.55f, 0.52f, 0.48f, 1);
    AddBox(world, {0, -0.05f, 0}, {12, 0.1f, 16}, {0.35f, 0.3f, 0.27f, 1});
    AddBox(world, {0, 3.05f, 0}, {12, 0.1f, 16}, wall);
    AddBox(world, {0, 1.5f, 8}, {12, 3, 0.1f}, wall);
    AddBox(world, {0, 1.5f, -8}, {12, 3, 0.1f}, wall);
    AddBox(world, {-6, 1.5f, 0}, {0.1f, 3, 16}, wall);
    AddBox(world, {6, 1.5f, 0}, {0.1f, 3, 16}, wall);
    for (int i = 0; i < 34; ++i) {
        float x = -5 + static_cast<float>(i % 6) * 2;
        float z = -3 + static_cast<float>(i / 6) * 2;
        AddBox(world, {x, 0.4f, z}, {0.8f, 0.8f, 0.8f}, {0.4f, 0.25f, 0.15f, 1});
    }
    SceneObject* eye = world.CreateObject("camera");
    eye->SetTag(Camera::kMainCameraTag);
    eye->GetTransform().SetPosition({0, 1.6f, -6});
    eye->GetTransform().SetEulerAngles({10, 0, 0});
    Camera* camera = eye->AddComponent<Camera>();
    SceneObject* lampObject = world.CreateObject("lamp");
    lampObject->SetParent(eye, false);
    lampObject->GetTransform().SetLocalPosition({0.2f, -0.2f, 0});
    auto* lamp = lampObject->AddComponent<Light>();
    lamp->type = LightType::Spot;
    lamp->spotAngle = 45;
    lamp->range = 20;
    lamp->intensity = 2;
    lamp->shadows = LightShadows::Hard;
    for (float x : {-4.0f, 4.0f}) {
        SceneObject* bulb = world.CreateObject("bulb");
        bulb->GetTransform().SetPosition({x, 2.6f, 3});
        auto* light = bulb->AddComponent<Light>();
        light->range = 5;
        light->color = {1, 0.5f, 0.3f, 1};
    }
    return camera;
}

std::unique_ptr<app::SdlBackend> OpenWindow(std::string& error) { return test::OpenDrawingWindow(kWidth, kHeight, error); }

void BM_DrawnFrameOfARoom(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    std::string error;
    auto backend = OpenWindow(error);
    if (!backend) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    World world;
    Screen::SetSize(kWidth, kHeight);
    RenderSystem::Of(world).SetRenderer(backend->GetRenderer());
    BuildRoom(world);
    world.Step(1.0f / 60);  // shaders and GPU copies are made here, outside the timing
    SDL_GL_SwapWindow(backend->Window());
    for (auto _ : state) {
        world.Step(1.0f / 60);
        SDL_GL_SwapWindow(backend->Window());  // the picture is only done once it is shown
    }
    state.SetLabel(backend->ContextDescription());
}
BENCHMARK(BM_DrawnFrameOfARoom)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StartupToFirstDrawnFrame(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    for (auto _ : state) {
        std::string error;
        auto backend = OpenWindow(error);
        if (!backend) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return;
        }
        World world;
        Screen::SetSize(kWidth, kHeight);
        RenderSystem::Of(world).SetRenderer(backend->GetRenderer());
        BuildRoom(world);
        world.Step(1.0f / 60);
        SDL_GL_SwapWindow(backend->Window());
    }
}
BENCHMARK(BM_StartupToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SceneViewOfARoom(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    Camera* camera = BuildRoom(world);
    SceneView view;
    for (auto _ : state) {
        view.Build(world, *camera, static_cast<float>(kWidth) / kHeight);
        benchmark::DoNotOptimize(view.opaque.data());
    }
}
BENCHMARK(BM_SceneViewOfARoom)->Unit(benchmark::kMicrosecond);

} // namespace
