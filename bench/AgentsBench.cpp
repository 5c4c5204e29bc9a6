// Navigation and the hunting enemy: a path query across a 40 x 40 m level of pillars, a
// crowd step with 10 and 50 movers, the navigation mesh build of the enemy room, and the
// enemy room's headless frame with 10 shadows hunting the player.
#include "bench/FramesStartingOver.h"
#include "engine/agents/EnemyAI.h"
#include "engine/agents/NavMover.h"
#include "engine/agents/NavigationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

#include <benchmark/benchmark.h>

namespace {
using namespace locura;

constexpr float kDt = 1.0f / 60.0f;

SceneObject* Block(World& world, const glm::vec3& at, const glm::vec3& size) {
    SceneObject* o = world.CreateObject("block");
    o->GetTransform().SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
}

/// A 40 x 40 m floor with a grid of 1 m pillars every 4 m: paths turn at many corners.
void PillarLevel(World& world) {
    Block(world, {0, -0.5f, 0}, {40, 1, 40});
    for (int x = -18; x <= 18; x += 4)
        for (int z = -18; z <= 18; z += 4)
            if ((x + z) % 8 != 0) Block(world, {static_cast<float>(x), 1, static_cast<float>(z)}, {1, 2, 1});
}

void BM_PathAcrossA40mLevel(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    PillarLevel(world);
    const NavMesh* mesh = NavigationSystem::Of(world).MeshFor();
    if (!mesh) return state.SkipWithError("no mesh");
    std::vector<glm::vec3> corners;
    for (auto _ : state) {
        mesh->FindPath({-19, 0, -19}, {19, 0, 19}, corners);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_PathAcrossA40mLevel)->Unit(benchmark::kMicrosecond);

void BM_CrowdStep(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    PillarLevel(world);
    const int count = static_cast<int>(state.range(0));
    std::vector<NavMover*> movers;
    Random::Seed(4);
    for (int i = 0; i < count; ++i) {
        SceneObject* o = world.CreateObject("mover");
        o->GetTransform().SetPosition({Random::Range(-18.0f, 18.0f), 0, -19});
        movers.push_back(o->AddComponent<NavMover>());
    }
    NavigationSystem& nav = NavigationSystem::Of(world);
    int step = 0;
    for (auto _ : state) {
        // New goals now and then, as hunters get: the path requests are part of the cost.
        if (step++ % 200 == 0) {
            state.PauseTiming();
            for (NavMover* m : movers) m->SetDestination({Random::Range(-18.0f, 18.0f), 0, Random::Range(-18.0f, 18.0f)});
            state.ResumeTiming();
        }
        nav.OnPhysicsStep(Time::kPhysicsStep);
    }
    state.SetLabel(std::to_string(count) + " movers");
}
BENCHMARK(BM_CrowdStep)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

bool LoadEnemyRoom(World&) {
    Log::SetPrintToStdout(false);
    Audio::ResetSettings();
    SceneManager::SetContentDir(LOCURA_CONTENT_DIR);
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    return SceneManager::LoadSceneNow("EnemyRoom");
}

void BM_NavMeshBuildOfTheEnemyRoom(benchmark::State& state) {
    World world;
    if (!LoadEnemyRoom(world)) return state.SkipWithError("the enemy room does not load");
    NavigationSystem& nav = NavigationSystem::Of(world);
    const NavGeometry geometry = nav.CollectGeometry();
    const NavBuildSettings settings = nav.SceneSettings();
    std::string why;
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(geometry, settings, why);
        polygons = mesh ? mesh->PolygonCount() : 0;
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles"] = static_cast<double>(geometry.triangles.size() / 3);
}
BENCHMARK(BM_NavMeshBuildOfTheEnemyRoom)->Unit(benchmark::kMillisecond);

/// The room with nine more shadows spread over it; all ten hunt the player standing in the
/// open. The room starts over every ten seconds of play (outside the timing): the hunters
/// catch the player before long.
std::string StartHunt(World& world) {
    if (!LoadEnemyRoom(world)) return "the enemy room does not load";
    Random::Seed(9);
    SceneObject* player = world.FindWithTag("Player");
    if (!player) return "no player";
    for (int i = 0; i < 9; ++i) {
        std::string error;
        SceneObject* shadow = SceneFile::Instantiate("prefabs/Enemigos/Sombra", LOCURA_CONTENT_DIR, world, nullptr, error);
        if (!shadow) return error;
        shadow->GetTransform().SetPosition({Random::Range(3.0f, 12.0f), 0, Random::Range(-8.0f, 8.0f)});
    }
    for (EnemyAI* ai : world.FindComponents<EnemyAI>()) ai->sightRange = 30;
    for (int i = 0; i < 60; ++i) world.Step(kDt);
    return "";
}

void BM_HeadlessFrameOfTheEnemyRoomWith10Hunters(benchmark::State& state) {
    constexpr int kFramesPerRun = 600;
    World world;
    bench::StepFramesStartingOver(state, world, kFramesPerRun, [&] { return StartHunt(world); }, kDt);
}
BENCHMARK(BM_HeadlessFrameOfTheEnemyRoomWith10Hunters)->Unit(benchmark::kMicrosecond);

}  // namespace
