#include "engine/app/App.h"

#include "engine/app/BrowserMainLoop.h"
#include "engine/app/CommandLine.h"
#include "engine/app/DataFolder.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/app/OpenUrl.h"
#include "engine/app/Recorder.h"
#include "engine/app/Recording.h"
#include "engine/app/ReplayBackend.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/SdlBackend.h"
#include "engine/app/StartupTimes.h"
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
#include <future>
#include <memory>
#include <optional>
#include <unistd.h>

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
/// whose device does not open (one WARN). The card is probed on a thread of its own while the
/// window and GL start (the sound libraries try JACK, PulseAudio and ALSA in turn, 10 ms and
/// more), and is put in before the first scene plays anything.
class SoundDeviceOpening {
#ifdef __EMSCRIPTEN__
    static constexpr std::launch kPolicy = std::launch::deferred;  // a page has no threads: opened when put in
#else
    static constexpr std::launch kPolicy = std::launch::async;
#endif

public:
    void Start(const AppOptions& options) {
        if (options.headless || !options.audioOutPath.empty()) return;
        opening = std::async(kPolicy, [name = Audio::DeviceName()] {
            Opened opened;
            opened.device = OpenALBackend::Open(name, opened.error);
            return opened;
        });
    }

    void PutInto(World& world) {
        if (!opening.valid()) return;
        Opened opened = opening.get();
        if (opened.device) AudioSystem::Of(world).UseBackend(std::move(opened.device));
        else Log::Warn("Audio: " + opened.error + "; sound plays on the virtual backend (no device)");
    }

private:
    struct Opened {
        std::unique_ptr<OpenALBackend> device;
        std::string error;
    };
    std::future<Opened> opening;
};

/// The frame loop. A window run under a script steps the same fixed frame time as headless, so
/// the script's lines land on the same frames however slow a frame is; a replay steps the
/// recorded ones.
std::unique_ptr<FrameLoop> MakeFrameLoop(const AppOptions& options, World& world, AppBackend& backend,
                                         const InputSink& applied, ScriptRunner* script, Recorder* recorder) {
    std::optional<float> fixed;
    // Recorded, the window keeps its real frame times: the recording holds them for the replay.
    if (script && !options.headless && options.replayPath.empty() && options.recordPath.empty()) {
        fixed = options.dt;
        Log::Info("Script run: every frame steps a fixed " + std::to_string(options.dt) + " s of real time");
    }
    FrameLimits limits{options.frames, options.seconds};
    // Fixed frames are counted, not summed: 3000 sums of 0.02f fall short of 60.
    if (!limits.frames && options.seconds && (fixed || dynamic_cast<HeadlessBackend*>(&backend)))
        limits.frames = FramesFor(*options.seconds, fixed.value_or(backend.NextFrameSeconds()));
    auto loop = std::make_unique<FrameLoop>(world, backend, applied, script, limits, fixed);
    if (recorder) loop->SetFrameHook([recorder](float seconds) { recorder->FrameBegins(Time::RealTime(), seconds); });
    return loop;
}

/// Script positions are pixels of the screen size asked for; a window of another size gets
/// them scaled, so the same script presses the same button in the window as headless.
/// `applied` is read when an event comes, so a recorder set up later still sees it.
InputSink ScriptSink(int askedWidth, int askedHeight, const InputSink& applied) {
    return [askedWidth, askedHeight, &applied](const InputEvent& event) {
        applied(ScriptRunner::MapToScreen(event, askedWidth, askedHeight, Screen::Width(), Screen::Height()));
    };
}

/// A replay's data folder: its own, filled with the files the recorded run started from, so
/// the player's real save and preferences are neither read nor touched. Gone at the end.
class ReplayDataFolder {
public:
    bool Make(const Recording& recording, std::string& error) {
        path = std::filesystem::temp_directory_path(ec) / ("locura-replay-" + std::to_string(getpid()));
        std::filesystem::remove_all(path, ec);
        if (!std::filesystem::create_directories(path, ec))
            return error = "cannot make the replay's data folder \"" + path.string() + "\"", false;
        return RecordingReader::WriteDataFiles(recording, path.string(), error);
    }
    ~ReplayDataFolder() {
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;

private:
    std::error_code ec;
};

/// A script given to --script must not be a recording: its frames would be ignored.
bool CheckNotARecording(const Script& script, std::string& error) {
    for (const ScriptCommand& command : script.commands)
        if (command.IsRecordingLine())
            return error = script.file + ":" + std::to_string(command.line) + ": a recording's line: play a recording with --replay", false;
    return true;
}

/// A replay runs its recording's script lines and those of --script (a developer's print
/// lines at the moments of interest) together, in time order, the recording's first.
Script MergedByTime(Script recorded, Script extra) {
    if (extra.commands.empty()) return recorded;
    Script merged = std::move(extra);
    merged.commands.insert(merged.commands.begin(), recorded.commands.begin(), recorded.commands.end());
    std::stable_sort(merged.commands.begin(), merged.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return merged;
}

/// A recording comes from someone else's machine: its screenshot lines would write files
/// wherever they name, so a replay takes none (one INFO line says how many were left out).
void DropScreenshots(Recording& recording) {
    std::vector<ScriptCommand>& commands = recording.script.commands;
    const auto shots = std::erase_if(commands, [](const ScriptCommand& c) { return c.verb == ScriptCommand::Verb::Screenshot; });
    if (shots > 0)
        Log::Info("Replaying " + recording.file + ": its " + std::to_string(shots) +
                  " screenshot lines are left out (a recording writes no files)");
}

/// What a recording's header says of this run: the screen as it opened (the window's size).
ScriptCommand::Recorded HeaderOf(const AppInfo& info, const AppOptions& options, bool window) {
    ScriptCommand::Recorded header;
    header.version = info.version;
    header.seed = options.seed;
    header.scene = options.scene;
    header.width = Screen::Width();
    header.height = Screen::Height();
    header.window = window;
    return header;
}

void TakeFromRecording(const Recording& recording, AppOptions& options) {
    options.scene = recording.header.scene;
    options.seed = recording.header.seed;
    options.screenWidth = recording.header.width;
    options.screenHeight = recording.header.height;
}

/// --screenshot: the last frame's state drawn once more, read before anything is shown, so the
/// picture does not depend on what a swap leaves in the window's buffers.
void TakeFinalScreenshot(World& world, const std::string& path) {
    RenderSystem& render = RenderSystem::Of(world);
    render.RequestScreenshot(path);
    render.OnRender();
}

/// Everything a run uses, in one place that outlives Run itself where the browser drives the
/// frames (its main loop returns to the page before the first frame).
struct RunState {
    AppOptions options;
    // Outlives the World, whose objects may still save as they go.
    ReplayDataFolder replayData;
    // Every input the run applies passes here; a recorder taps it. Scripts hold it by reference.
    InputSink applied = Deliver;
    std::unique_ptr<Recorder> recorder;
    std::optional<ScriptRunner> script;
    std::unique_ptr<World> world;
    std::unique_ptr<AppBackend> backend;
    std::unique_ptr<FrameLoop> loop;

    ~RunState() {
        loop.reset();
        backend.reset();
        world.reset();
    }
};

/// After the last frame: the final screenshot, the closing line and the preferences written.
int FinishRun(RunState& run) {
    const bool recorded = !run.recorder || run.recorder->Finish(Time::RealTime());
    if (const ScriptCommand* waiting = run.script ? run.script->WaitingForScene() : nullptr)
        Log::Warn(run.options.scriptPath + ":" + std::to_string(waiting->line) + ": the run ended waiting for scene \"" +
                  waiting->scene + "\" to load");
    if (!run.options.screenshotPath.empty()) TakeFinalScreenshot(*run.world, run.options.screenshotPath);
    Log::Info("Run ended after " + std::to_string(run.loop->FramesRun()) + " frames");
    SetUrlOpener(nullptr);
    const bool saved = Prefs::Save();
    return saved && recorded ? kExitOk : kExitFailed;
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
    StartupTimes::Mark("main");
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

    auto run = std::make_shared<RunState>();
    std::optional<Recording> recording;
    if (!options.replayPath.empty()) {
        recording.emplace();
        if (!RecordingReader::Load(options.replayPath, info.version, *recording, error)) return FailBeforeRun(program, error);
        TakeFromRecording(*recording, options);
    }

    // Every input the run applies passes here; a recorder taps it.
    Script lines;
    if (!options.scriptPath.empty() &&
        (!ScriptParser::Load(options.scriptPath, lines, error) || !CheckNotARecording(lines, error)))
        return FailBeforeRun(program, error);
    if (recording) {
        DropScreenshots(*recording);
        lines = MergedByTime(std::move(recording->script), std::move(lines));
    }
    if (!lines.commands.empty() || !options.scriptPath.empty())
        run->script.emplace(std::move(lines), ScriptSink(options.screenWidth, options.screenHeight, run->applied));

    SceneManager::SetContentDir(options.contentDir);
    if (SceneManager::SceneNames().empty())
        return FailBeforeRun(program, "--content: \"" + options.contentDir + "\" holds no scenes (no scenes/*.scene.json)");
    if (!SceneManager::IsSceneInGame(options.scene))
        return FailBeforeRun(program, (recording ? "--replay: the recorded scene" : "--scene:") + std::string(" \"") +
                                          options.scene + "\" is not one of the game's scenes");

    if (!options.recordPath.empty()) {
        run->recorder = Recorder::Open(options.recordPath, error);
        if (!run->recorder) return FailBeforeRun(program, "--record: " + error);
        run->applied = run->recorder->Tap(Deliver);
        if (run->script)
            run->script->SetObserver([r = run->recorder.get()](const ScriptCommand& command) { r->CommandRan(command); });
    }

    quitRequested = false;
    // The world starts on the silent clock; the sound card, if any, is chosen below.
    Audio::SetOutput(AudioOutput::Virtual);
    run->world = std::make_unique<World>();
    World& world = *run->world;
    if (!options.audioOutPath.empty() && !Audio::SetOutputFile(options.audioOutPath, &error))
        return FailBeforeRun(program, "--audio-out: " + error);
    Random::Seed(options.seed);
    Storage::SetDefaultPersistentDataPath(PlatformDataFolder());
    if (recording && !run->replayData.Make(*recording, error)) return FailBeforeRun(program, "--replay: " + error);
    Storage::SetPersistentDataPath(recording ? run->replayData.path.string() : options.dataDir);
    Storage::SetChangeListener(PlatformStorageFlush());
    Storage::RemoveStaleTemporaries(Storage::PersistentDataPath());
    std::vector<DataFile> startData;
    if (run->recorder) startData = Recorder::ReadDataFolder(Storage::PersistentDataPath());
    Screen::SetSize(options.screenWidth, options.screenHeight);
    Log::Info(info.gameName + " " + info.version);
    SdlBackend::EmptyComposeTable noCompose;  // before the sound device's thread starts
    SoundDeviceOpening sound;
    sound.Start(options);
    run->backend = MakeBackend(options);
    if (recording) {
        Log::Info("Replaying " + options.replayPath + ": " + std::to_string(recording->frames.size()) + " frames" +
                  (recording->crash.empty() ? "" : " (the recorded run crashed: " + recording->crash + ")"));
        run->backend = std::make_unique<ReplayBackend>(std::move(recording->frames), std::move(recording->closing),
                                                       options.screenWidth, options.screenHeight, std::move(run->backend));
    }
    AppBackend& backend = *run->backend;
    RenderSystem::Of(world).SetRenderer(backend.GetRenderer());
    UiOverlay::Of(world);
    sound.PutInto(world);  // before the first scene plays anything
    noCompose.Restore();
    StartupTimes::Mark("sound");
    backend.SetFocusHook([&world, r = run->recorder.get()](bool focused) {
        if (r) r->FocusChanged(focused);
        FocusChanged(world, focused);
    });
    SetUrlOpener(backend.GetUrlOpener());
    // Films keep pace with the sound card in a window; headless runs stay exact on game time.
    // A replay keeps the clock its recording had.
    const bool window = recording ? recording->header.window : backend.GetRenderer() != nullptr;
    VideoPlayer::SetClock(window ? VideoClock::Real : VideoClock::Game);
    if (run->recorder) {
        run->recorder->WriteHeader(HeaderOf(info, options, window), startData);
        Log::Info("Recording the run to " + options.recordPath);
    }

    if (!SceneManager::LoadSceneNow(options.scene)) return kExitFailed;
    StartupTimes::Mark("scene");
    run->options = options;
    run->loop = MakeFrameLoop(options, world, backend, run->applied, run->script ? &*run->script : nullptr,
                              run->recorder.get());
    const auto stop = [] { return quitRequested; };
#ifdef __EMSCRIPTEN__
    // A page may not block: the browser calls each frame from its animation frame.
    RunUnderAnimationFrame([run, stop] { return run->loop->Step(stop); }, [run] { FinishRun(*run); });
    return kExitOk;
#else
    run->loop->Run(stop);
    return FinishRun(*run);
#endif
}

} // namespace locura::app

LOCURA_REGISTER_NAMED(locura::app::Application, "Application") {
    c.ClassOp("Quit", &locura::app::Quit);
}
