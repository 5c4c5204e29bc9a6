// Physics costs: rays against a field of static boxes, a physics step with a capsule walking
// through many trigger volumes, and the character capsule's Move in a cluttered room.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {
using namespace locura;

struct VolumeCounter : Component {
    long events = 0;
    void OnVolumeEnter(Collider&) override { ++events; }
    void OnVolumeStay(Collider&) override { ++events; }
    void OnVolumeLeave(Collider&) override { ++events; }
};

BoxCollider* AddBox(World& world, const glm::vec3& position, const glm::vec3& size, bool trigger = false) {
    SceneObject* object = world.CreateObject("box");
    object->GetTransform().SetPosition(position);
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
}

/// 200 boxes of 0.5 to 2 units scattered over a 40 x 4 x 40 room.
void ScatterBoxes(World& world, std::mt19937& random, int count) {
    std::uniform_real_distribution<float> x(-20, 20), y(0, 4), size(0.5f, 2);
    for (int i = 0; i < count; ++i) AddBox(world, {x(random), y(random), x(random)}, {size(random), size(random), size(random)});
}

/// Where the boxes stand and how big they are; rays start anywhere in the same room.
struct BoxField {
    int count;
    float halfWidth, height;  // the room: -halfWidth..halfWidth across, 0..height up
    float minSize, maxSize;
};

/// 1,000 rays of length 30 from random points of the room in random, mostly level directions.
void RunRays(benchmark::State& state, const BoxField& field) {
    Log::SetPrintToStdout(false);
    World world;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-field.halfWidth, field.halfWidth), y(0, field.height),
        size(field.minSize, field.maxSize);
    for (int i = 0; i < field.count; ++i)
        AddBox(world, {x(random), y(random), x(random)}, {size(random), size(random), size(random)});
    std::uniform_real_distribution<float> d(-1, 1);
    struct Ray {
        glm::vec3 origin, direction;
    };
    std::vector<Ray> rays(1000);
    for (Ray& ray : rays) ray = {{x(random), y(random), x(random)}, {d(random), 0.2f * d(random), d(random)}};
    long hits = 0;
    for (auto _ : state) {
        for (const Ray& ray : rays) hits += Physics::Raycast(ray.origin, ray.direction, 30).has_value();
    }
    const double cast = static_cast<double>(state.iterations() * rays.size());
    state.counters["ns_per_ray"] = benchmark::Counter(cast, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hit_fraction"] = static_cast<double>(hits) / cast;
}

/// 200 boxes of 0.5 to 2 units over a 40 x 4 x 40 room (hit fraction about 0.43).
void BM_Raycast200StaticBoxes(benchmark::State& state) { RunRays(state, {200, 20, 4, 0.5f, 2}); }
BENCHMARK(BM_Raycast200StaticBoxes);

/// The outside comparison's layout: 60 boxes of 2 to 5 units in the same room (hit fraction about 0.61).
void BM_RaycastSparseLargeBoxes(benchmark::State& state) { RunRays(state, {60, 20, 4, 2, 5}); }
BENCHMARK(BM_RaycastSparseLargeBoxes);

void BM_PhysicsStep200TriggersOneCapsule(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    AddBox(world, {0, -0.5f, 0}, {100, 1, 100});
    // A 20 x 10 grid of volumes 1.5 units wide, 2 apart; the capsule is set along the rows.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 10; ++j)
            AddBox(world, {i * 2.0f - 19, 1, j * 2.0f - 9}, {1.5f, 2, 1.5f}, true)->Object().AddComponent<VolumeCounter>();
    SceneObject* walker = world.CreateObject("walker");
    walker->GetTransform().SetPosition({-20, 1.1f, -9});
    walker->AddComponent<CharacterCapsule>();
    PhysicsSystem& physics = world.GetOrAddSystem<PhysicsSystem>();
    float x = -20;
    for (auto _ : state) {
        x += 1.5f * Time::kPhysicsStep;
        if (x > 20) x = -20;
        walker->GetTransform().SetPosition({x, 1.1f, -9});
        physics.OnPhysicsStep(Time::kPhysicsStep);
        physics.OnPhysicsEvents();
    }
    state.counters["us_per_step"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep200TriggersOneCapsule);

struct CrossingCounter : Component {
    long* crossings = nullptr;
    void OnVolumeEnter(Collider&) override { ++*crossings; }
    void OnVolumeLeave(Collider&) override { ++*crossings; }
};

/// The outside comparison's trigger case: the capsule walks with Move (collide-and-slide on the
/// floor) 0.5 units a physics step, back and forth along a row of 200 volumes 1 x 3 x 3 set 2
/// apart, so an enter or a leave comes about every other step; each step runs the physics step
/// and its volume events.
void BM_PhysicsStepCapsuleMovesThroughTriggerRow(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    constexpr int kVolumes = 200;
    AddBox(world, {kVolumes, -0.5f, 0}, {2 * kVolumes + 20, 1, 10});
    long crossings = 0;
    for (int i = 0; i < kVolumes; ++i)
        AddBox(world, {i * 2.0f + 2, 1.5f, 0}, {1, 3, 3}, true)->Object().AddComponent<CrossingCounter>()->crossings = &crossings;
    SceneObject* walker = world.CreateObject("walker");
    walker->GetTransform().SetPosition({0, 1.1f, 0});
    auto* capsule = walker->AddComponent<CharacterCapsule>();
    PhysicsSystem& physics = world.GetOrAddSystem<PhysicsSystem>();
    world.Step(Time::kPhysicsStep);  // a frame time for the capsule's velocity
    float step = 0.5f;
    for (auto _ : state) {
        const float x = walker->GetTransform().Position().x;
        if (x > 2 * kVolumes + 2) step = -0.5f;
        else if (x < 0) step = 0.5f;
        capsule->Move({step, -0.05f, 0});
        physics.OnPhysicsStep(Time::kPhysicsStep);
        physics.OnPhysicsEvents();
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["us_per_step"] = benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["crossings_per_step"] = static_cast<double>(crossings) / steps;
}
BENCHMARK(BM_PhysicsStepCapsuleMovesThroughTriggerRow);

void BM_CapsuleMoveRoom200Boxes(benchmark::State& state) {
    Log::SetPrintToStdout(false);
    World world;
    std::mt19937 random(11);
    AddBox(world, {0, -0.5f, 0}, {44, 1, 44});
    for (float side : {-22.0f, 22.0f}) {
        AddBox(world, {side, 2, 0}, {1, 4, 44});
        AddBox(world, {0, 2, side}, {44, 4, 1});
    }
    ScatterBoxes(world, random, 200);
    SceneObject* walker = world.CreateObject("walker");
    walker->GetTransform().SetPosition({0, 8, 0});
    auto* capsule = walker->AddComponent<CharacterCapsule>();
    world.Step(1.0f / 60);  // a frame time for the capsule's velocity
    std::uniform_real_distribution<float> angle(0, 6.2832f);
    float heading = 0, vertical = 0;
    long moves = 0;
    for (auto _ : state) {
        if (moves++ % 120 == 0) heading = angle(random);  // a new direction every two seconds
        vertical = capsule->IsGrounded() ? -1 : vertical - 10.0f / 60;
        glm::vec3 velocity(std::sin(heading) * 3, vertical, std::cos(heading) * 3);
        capsule->Move(velocity / 60.0f);
    }
    state.counters["us_per_move"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CapsuleMoveRoom200Boxes);

} // namespace
