// Scripts of the --script option: parsed, then run against the test room for their first
// seconds (input, calls, prints; screenshots have no GL context here and only warn).
#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace locura;
    fuzz::Setup();
    app::Script script;
    std::string error;
    if (!app::ScriptParser::Parse(fuzz::Text(data, size), "fuzz.script", script, error)) return 0;
    World world;
    if (!SceneManager::LoadSceneNow("TestRoom")) return 0;
    app::ScriptRunner runner(std::move(script), [](const InputEvent& e) { Input::QueueEvent(e); });
    for (int frame = 1; frame <= 10 && !runner.QuitRequested(); ++frame) {
        runner.RunDue(frame * 0.25);
        world.Step(0.25f);
    }
    return 0;
}
