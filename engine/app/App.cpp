#include "engine/app/App.h"

#include "engine/app/CommandLine.h"
#include "engine/app/DataFolder.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/app/OpenUrl.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/SdlBackend.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/AppFocus.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Storage.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

namespace locura::app {
namespace {

bool quitRequested = false;

// Script and window events go to the current World's input state unless someone sets another sink.
InputSink& Sink() {
    static InputSink sink = [](const InputEvent& event) { Input::QueueEvent(event); };
    return sink;
}

void Deliver(const InputEvent& event) {
    if (Sink()) Sink()(event);
}

int FailBeforeRun(const std::string& program, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), reason.c_str());
    return kExitBadArguments;
}

AppOptions Defaults(const AppInfo& info) {
    AppOptions options;
    options.contentDir = info.defaultContentDir;
    options.scene = info.startScene;
    return options;
}

bool CheckDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::exists(dir, ec) || std::filesystem::is_directory(dir, ec)) return true;
    error = "--data-dir: \"" + dir + "\" is not a folder";
    return false;
}

std::unique_ptr<AppBackend> MakeBackend(const AppOptions& options) {
    if (options.headless) return std::make_unique<HeadlessBackend>(options.dt, false);
    SdlWindowOptions window;
    window.width = options.screenWidth;
    window.height = options.screenHeight;
    std::string error;
    if (auto sdl = SdlBackend::Open(window, error)) return sdl;
    Log::Info("No window (" + error + "): running headless, with frames paced to the wall clock");
    return std::make_unique<HeadlessBackend>(options.dt, true);
}

/// The sound the run plays through, chosen here as the renderer is: a player hears the sound
/// card; headless runs, tests and --audio-out keep the silent clock, and so does a machine
/// whose device does not open (one WARN).
void ChooseSound(const AppOptions& options, World& world) {
    AudioSystem& audio = AudioSystem::Of(world);
    if (options.headless || !options.audioOutPath.empty()) return;
    std::string error;
    if (std::unique_ptr<OpenALBackend> device = OpenALBackend::Open(Audio::DeviceName(), error))
        audio.UseBackend(std::move(device));
    else
        Log::Warn("Audio: " + error + "; sound plays on the virtual backend (no device)");
}

/// The frame loop. A window run under a script steps the same fixed frame time as headless, so
/// the script's lines land on the same frames however slow a frame is.
long long RunFrames(const AppOptions& options, World& world, AppBackend& backend, ScriptRunner* script) {
    std::optional<float> fixed;
    if (script && !options.headless) {
        fixed = options.dt;
        Log::Info("Script run: every frame steps a fixed " + std::to_string(options.dt) + " s of real time");
    }
    FrameLimits limits{options.frames, options.seconds};
    // Fixed frames are counted, not summed: 3000 sums of 0.02f fall short of 60.
    if (!limits.frames && options.seconds && (fixed || dynamic_cast<HeadlessBackend*>(&backend)))
        limits.frames = FramesFor(*options.seconds, fixed.value_or(backend.NextFrameSeconds()));
    FrameLoop loop(world, backend, Deliver, script, limits, fixed);
    return loop.Run([] { return quitRequested; });
}

/// Script positions are pixels of the screen size asked for; a window of another size gets
/// them scaled, so the same script presses the same button in the window as headless.
InputSink ScriptSink(int askedWidth, int askedHeight) {
    return [askedWidth, askedHeight](const InputEvent& event) {
        Deliver(ScriptRunner::MapToScreen(event, askedWidth, askedHeight, Screen::Width(), Screen::Height()));
    };
}

/// --screenshot: the last frame's state drawn once more, read before anything is shown, so the
/// picture does not depend on what a swap leaves in the window's buffers.
void TakeFinalScreenshot(World& world, const std::string& path) {
    RenderSystem& render = RenderSystem::Of(world);
    render.RequestScreenshot(path);
    render.OnRender();
}

} // namespace

long long FramesFor(double seconds, float frameSeconds) {
    if (seconds <= 0 || !(frameSeconds > 0)) return 0;
    // Within a float's rounding of a whole count it is that count: 0.02f is 0.0199999996.
    const double exact = seconds / static_cast<double>(frameSeconds);
    const double nearest = std::round(exact);
    return static_cast<long long>(std::fabs(exact - nearest) < 1e-6 * std::max(1.0, nearest) ? nearest : std::ceil(exact));
}

void FocusChanged(World& world, bool focused) {
    AudioSystem::Of(world).SetDevicePaused(!focused);
    AppFocus::SetFocused(focused);
    // A phone kills backgrounded apps without a normal exit: what the game keeps (settings,
    // once-only triggers) goes to storage now, after the listeners had their say.
    if (!focused) Prefs::Save();
}

void Quit() {
    if (!quitRequested) Log::Info("Quit requested");
    quitRequested = true;
}
bool QuitRequested() { return quitRequested; }
void SetInputSink(InputSink sink) { Sink() = std::move(sink); }

int Run(int argc, char** argv, const AppInfo& info) {
    std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "locura";
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);

    AppOptions options = Defaults(info);
    std::string error;
    if (!CommandLine::Parse(args, options, error)) return FailBeforeRun(program, error);
    if (options.help) {
        std::fputs(CommandLine::Usage(program).c_str(), stdout);
        return kExitOk;
    }
    if (!CheckDataDir(options.dataDir, error)) return FailBeforeRun(program, error);

    std::optional<ScriptRunner> script;
    if (!options.scriptPath.empty()) {
        Script parsed;
        if (!ScriptParser::Load(options.scriptPath, parsed, error)) return FailBeforeRun(program, error);
        script.emplace(std::move(parsed), ScriptSink(options.screenWidth, options.screenHeight));
    }

    SceneManager::SetContentDir(options.contentDir);
    if (SceneManager::SceneNames().empty())
        return FailBeforeRun(program, "--content: \"" + options.contentDir + "\" holds no scenes (no scenes/*.scene.json)");
    if (!SceneManager::IsSceneInGame(options.scene))
        return FailBeforeRun(program, "--scene: \"" + options.scene + "\" is not one of the game's scenes");

    quitRequested = false;
    // The world starts on the silent clock; the sound card, if any, is chosen below.
    Audio::SetOutput(AudioOutput::Virtual);
    World world;
    if (!options.audioOutPath.empty() && !Audio::SetOutputFile(options.audioOutPath, &error))
        return FailBeforeRun(program, "--audio-out: " + error);
    Random::Seed(options.seed);
    Storage::SetDefaultPersistentDataPath(PlatformDataFolder());
    Storage::SetPersistentDataPath(options.dataDir);
    Storage::RemoveStaleTemporaries(Storage::PersistentDataPath());
    Screen::SetSize(options.screenWidth, options.screenHeight);
    Log::Info(info.gameName + " " + info.version);
    std::unique_ptr<AppBackend> backend = MakeBackend(options);
    RenderSystem::Of(world).SetRenderer(backend->GetRenderer());
    UiOverlay::Of(world);
    ChooseSound(options, world);  // before the first scene plays anything
    backend->SetFocusHook([&world](bool focused) { FocusChanged(world, focused); });
    SetUrlOpener(backend->GetUrlOpener());
    // Films keep pace with the sound card in a window; headless runs stay exact on game time.
    VideoPlayer::SetClock(backend->GetRenderer() ? VideoClock::Real : VideoClock::Game);

    if (!SceneManager::LoadSceneNow(options.scene)) return kExitFailed;
    long long frames = RunFrames(options, world, *backend, script ? &*script : nullptr);
    if (!options.screenshotPath.empty()) TakeFinalScreenshot(world, options.screenshotPath);
    Log::Info("Run ended after " + std::to_string(frames) + " frames");
    SetUrlOpener(nullptr);
    return Prefs::Save() ? kExitOk : kExitFailed;
}

} // namespace locura::app

LOCURA_REGISTER_NAMED(locura::app::Application, "Application") {
    c.ClassOp("Quit", &locura::app::Quit);
}
