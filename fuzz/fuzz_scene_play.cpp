// A scene loaded and played for a few frames with input: the scene text, then optionally a NUL
// byte and input bytes (four per event); without them the text's own bytes drive the input.
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace locura;
    fuzz::Setup();
    std::string_view all = fuzz::Text(data, size);
    size_t split = all.find('\0');
    std::string_view scene = all.substr(0, split);
    std::string_view input = split == std::string_view::npos ? all.substr(0, 256) : all.substr(split + 1);

    World world;
    auto staging = world.NewStagingScene("fuzz");
    std::string error;
    if (!SceneFile::BuildFromText(std::string(scene), "fuzz", fuzz::ContentDir(), world, *staging, error)) return 0;
    SceneManager::Commit(world, std::move(staging), LoadMode::Single);
    std::vector<InputEvent> events = fuzz::EventsFrom(input);
    constexpr int kFrames = 6;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (size_t i = static_cast<size_t>(frame); i < events.size(); i += kFrames) Input::QueueEvent(events[i]);
        world.Step(0.05f);
    }
    return 0;
}
