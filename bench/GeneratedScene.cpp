/*
 * Writes a scene of kSceneObjects objects into a temporary folder named after the process id and
 * hands out that folder's path. The first call to GeneratedContentDir builds a static holder whose
 * constructor writes the file and whose destructor deletes the folder; later calls return the same
 * string. The registrations at the end carry the type and field names the generated JSON uses, so
 * the two must change together.
 */
#include "bench/GeneratedScene.h"

#include "engine/core/TypeRegistry.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace locura::bench {
namespace {
namespace fs = std::filesystem;

/// Objects in groups of ten (a root and nine children); each with a spinner and a crate whose
/// reference points at the next object, so references resolve forwards as often as back.
std::string GenerateScene() {
    std::string text = R"({ "format": "locura-scene/1", "name": "Bench", "objects": [)";
    for (int i = 0; i < kSceneObjects; ++i) {
        std::string id = "o" + std::to_string(i);
        text += i ? ",\n" : "\n";
        text += R"({ "id": ")" + id + R"(", "name": "Crate )" + std::to_string(i) + '"';
        // Object 23 gets parent o20, while 20 is a root and gets none; a parent thus stands
        // earlier in the file than its children.
        if (i % 10) text += R"(, "parent": "o)" + std::to_string(i - i % 10) + '"';
        text += R"(, "position": [)" + std::to_string(i % 100) + ", 0.5, " + std::to_string(i / 100) + "]";
        text += R"(, "rotation": [0, )" + std::to_string(i % 360) + ", 0]";
        text += R"(, "components": [ { "type": "BenchSpin", "speed": 1.5, "axis": [0, 1, 0] },)";
        // The modulo sends the last object, o9999, back to o0, so no reference names a missing
        // object.
        text += R"( { "type": "BenchCrate", "label": "crate", "weight": 3, "next": { "ref": "o)" +
                std::to_string((i + 1) % kSceneObjects) + R"(" } } ] })";
    }
    return text + "\n] }\n";
}

struct GeneratedContent {
    fs::path dir = fs::temp_directory_path() / ("locura-bench-" + std::to_string(::getpid()));
    // Initialised from dir, so it must stay declared after it.
    std::string path = dir.string();
    GeneratedContent() {
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "Bench.scene.json", std::ios::binary) << GenerateScene();
    }
    ~GeneratedContent() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
} // namespace

const std::string& GeneratedContentDir() {
    // Built on the first call and kept until exit, so the returned reference stays valid while
    // benchmarks run.
    static const GeneratedContent content;
    return content.path;
}

} // namespace locura::bench

LOCURA_REGISTER_NAMED(locura::bench::BenchSpin, "BenchSpin") {
    c.Field("speed", &locura::bench::BenchSpin::speed);
    c.Field("axis", &locura::bench::BenchSpin::axis);
}
LOCURA_REGISTER_NAMED(locura::bench::BenchCrate, "BenchCrate") {
    c.Field("label", &locura::bench::BenchCrate::label);
    c.Field("weight", &locura::bench::BenchCrate::weight);
    c.Field("next", &locura::bench::BenchCrate::next);
}
