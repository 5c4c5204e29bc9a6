// The 10,000-object scene file the load benchmarks read, generated into a content folder of
// its own (made on first use, removed at exit), with the two component classes it uses.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <string>

namespace locura::bench {

constexpr int kSceneObjects = 10000;

struct BenchSpin : Component {
    float speed = 0;
    glm::vec3 axis{0, 1, 0};
};

struct BenchCrate : Component {
    std::string label;
    int weight = 0;
    Ref<SceneObject> next;
};

/// The content folder holding scenes/Bench.scene.json.
const std::string& GeneratedContentDir();

} // namespace locura::bench
