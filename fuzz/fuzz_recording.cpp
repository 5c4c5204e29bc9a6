// Recordings given to --replay (files players send): read and checked, then, when whole, their
// data files written and their first frames played through the replay backend in the test room.
#include "engine/app/FrameLoop.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/app/Recording.h"
#include "engine/app/ReplayBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace locura;
    fuzz::Setup();
    app::Recording recording;
    std::string error;
    if (!app::RecordingReader::Parse(fuzz::Text(data, size), "fuzz.rec", game::kVersion, recording, error)) return 0;
    if (!app::RecordingReader::WriteDataFiles(recording, fuzz::ScratchDir(), error)) return 0;
    World world;
    if (!SceneManager::LoadSceneNow("TestRoom")) return 0;
    app::ReplayBackend replay(std::move(recording.frames), std::move(recording.closing), recording.header.width, recording.header.height,
                              std::make_unique<app::HeadlessBackend>(1.0f / 60.0f, false));
    app::FrameLimits limits;
    limits.frames = 20;
    app::FrameLoop loop(world, replay, [](const InputEvent& e) { Input::QueueEvent(e); }, nullptr, limits);
    loop.Run([] { return false; });
    return 0;
}
