// The soak: hours of simulated play on every scene with random input, headless, as the game's
// own frame loop runs them. Each scene plays twice from the same seed, each time in a process of
// its own after one warm-up play, from an empty data folder; the soak fails on an
// ERROR line, on two runs whose logs differ, or on memory that grows (resident size at the end
// against the size after the first tenth of the run, by more than 10% + 4 MB).
//   locura_soak [--hours H] [--seed N] [--content DIR] [SCENE...]
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Storage.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
using namespace locura;

constexpr float kDt = 0.05f;

struct RunResult {
    size_t logHash = 0;
    long lines = 0;
    long errors = 0;
    std::string firstError;
    long earlyKb = 0;
    long lateKb = 0;
};

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

InputEvent Key(InputEvent::Kind kind, const char* key) {
    InputEvent e;
    e.kind = kind;
    e.key = key;
    return e;
}

InputEvent Touch(InputEvent::Kind kind, int finger, float x, float y) {
    InputEvent e;
    e.kind = kind;
    e.finger = finger;
    e.x = x;
    e.y = y;
    return e;
}

/// Every ten frames (half a second) one action: a key held six frames, a drag on the looking
/// half, or a tap anywhere.
struct RandomPlayer {
    std::mt19937 rng;
    const char* held = nullptr;
    float x = 0, y = 0;

    explicit RandomPlayer(uint64_t seed) : rng(static_cast<uint32_t>(seed)) {}
    void QueueInput(long frame);
};

void RandomPlayer::QueueInput(long frame) {
    static const char* const keys[] = {"W", "A", "S", "D", "W", "W", "LeftShift", "Space", "C", "E", "Up", "Left"};
    const long step = frame % 10;
    if (step == 0) {
        std::uniform_real_distribution<float> unit(0, 1);
        float r = unit(rng);
        if (r < 0.55f) {
            held = keys[rng() % 12];
            Input::QueueEvent(Key(InputEvent::Kind::KeyDown, held));
        } else if (r < 0.85f) {
            x = 700 + unit(rng) * 500;
            y = 100 + unit(rng) * 500;
            Input::QueueEvent(Touch(InputEvent::Kind::TouchDown, 1, x, y));
        } else {
            Input::QueueEvent(Touch(InputEvent::Kind::TouchDown, 2, unit(rng) * 1280, unit(rng) * 720));
            Input::QueueEvent(Touch(InputEvent::Kind::TouchUp, 2, 0, 0));
        }
    } else if (step == 2) {
        Input::QueueEvent(Touch(InputEvent::Kind::TouchMove, 1, x + 80, y - 30));
    } else if (step == 4) {
        Input::QueueEvent(Touch(InputEvent::Kind::TouchUp, 1, x + 80, y - 30));
    } else if (step == 6 && held) {
        Input::QueueEvent(Key(InputEvent::Kind::KeyUp, held));
        held = nullptr;
    }
}

RunResult Play(const std::string& scene, double hours, uint64_t seed, const std::string& dataDir) {
    RunResult result;
    Storage::SetPersistentDataPath(dataDir);
    Prefs::ResetForTests();
    Random::Seed(seed);
    RandomPlayer player(seed);
    World world;
    LogCapture log;
    // The log is folded into a hash as it goes, so the record does not grow with the run.
    auto fold = [&] {
        for (const LogLine& line : log.Lines()) {
            result.logHash = result.logHash * 1000003u ^ std::hash<std::string>{}(line.text) ^ static_cast<size_t>(line.level);
            ++result.lines;
            if (line.level != LogLevel::Error) continue;
            if (result.errors++ == 0) result.firstError = line.text;
        }
        log.Clear();
    };
    if (!SceneManager::LoadSceneNow(scene)) {
        fold();
        return result;
    }
    const long frames = static_cast<long>(hours * 3600 / kDt);
    for (long frame = 0; frame < frames; ++frame) {
        player.QueueInput(frame);
        world.Step(kDt);
        if (frame % 1000 == 0) fold();
                if (frame == frames / 10) result.earlyKb = ResidentKb();
    }
    fold();
    result.lateKb = ResidentKb();
    return result;
}

int Usage() {
    std::fprintf(stderr, "usage: locura_soak [--hours H] [--seed N] [--content DIR] [SCENE...]\n");
    return 2;
}

} // namespace

/// Plays one run in a child process, so what a run leaves in the process (class-wide state,
/// once-only warnings, caches) cannot change the next run; the result comes back through a pipe.
static RunResult PlayIsolated(const std::string& scene, double hours, uint64_t seed, const std::string& dataDir) {
    struct Wire {
        size_t logHash;
        long lines, errors, earlyKb, lateKb;
        char firstError[512];
    } wire{};
    int fds[2];
    if (::pipe(fds) != 0) return Play(scene, hours, seed, dataDir);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return Play(scene, hours, seed, dataDir);
    }
    if (child == 0) {
        ::close(fds[0]);
        // A first play warms what loads once (clips, music, the film, textures): what the
        // measured play then adds is growth, not loading.
        Play(scene, hours, seed, dataDir);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
        std::filesystem::create_directories(dataDir, ignored);
        RunResult r = Play(scene, hours, seed, dataDir);
        wire = Wire{r.logHash, r.lines, r.errors, r.earlyKb, r.lateKb, {}};
        std::snprintf(wire.firstError, sizeof wire.firstError, "%s", r.firstError.c_str());
        const ssize_t written = ::write(fds[1], &wire, sizeof wire);
        ::_exit(written == static_cast<ssize_t>(sizeof wire) ? 0 : 1);
    }
    ::close(fds[1]);
    size_t got = 0;
    while (got < sizeof wire) {
        const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&wire) + got, sizeof wire - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    RunResult r;
    if (got != sizeof wire || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.errors = 1;
        r.firstError = "the run's process ended without a result";
        return r;
    }
    r.logHash = wire.logHash;
    r.lines = wire.lines;
    r.errors = wire.errors;
    r.earlyKb = wire.earlyKb;
    r.lateKb = wire.lateKb;
    r.firstError = wire.firstError;
    return r;
}

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // glibc raises its mmap threshold each time a large block is freed, so a film or a clip loaded
    // again after its first release lands on the heap and stays resident once freed: the size
    // would grow without a leak. A fixed threshold gives large blocks back when they go.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    double hours = 0.05;
    uint64_t seed = 15;
    std::string content = LOCURA_CONTENT_DIR;
    std::vector<std::string> scenes;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--hours" || arg == "--seed" || arg == "--content") && i + 1 >= argc) return Usage();
        if (arg == "--hours") hours = std::atof(argv[++i]);
        else if (arg == "--seed") seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--content") content = argv[++i];
        else if (!arg.empty() && arg[0] == '-') return Usage();
        else scenes.push_back(arg);
    }
    if (hours <= 0) return Usage();
    Log::SetPrintToStdout(false);
    Audio::SetRecordEvents(false);
    SceneManager::SetContentDir(content);
    if (scenes.empty()) scenes = SceneManager::SceneNames();
    std::string pattern = (std::filesystem::temp_directory_path() / "locura-soak-XXXXXX").string();
    const char* dataDir = ::mkdtemp(pattern.data());
    if (!dataDir) return 1;

    int failures = 0;
    for (const std::string& scene : scenes) {
        // Each run starts from an empty data folder: a save or preferences file left by the first
        // run (the stored version, the language) would make the second play another game.
        auto fresh = [&] {
            std::error_code ignored;
            std::filesystem::remove_all(dataDir, ignored);
            std::filesystem::create_directories(dataDir, ignored);
            return std::string(dataDir);
        };
        RunResult first = PlayIsolated(scene, hours, seed, fresh());
        RunResult second = PlayIsolated(scene, hours, seed, fresh());
        std::string verdict = "ok";
        if (first.errors > 0) verdict = std::to_string(first.errors) + " ERROR lines, the first: " + first.firstError;
        else if (first.logHash != second.logHash || first.lines != second.lines)
            verdict = "the two runs' logs differ (" + std::to_string(first.lines) + " and " +
                      std::to_string(second.lines) + " lines)";
        else if (first.lateKb > first.earlyKb + first.earlyKb / 10 + 4096)
            verdict = "memory grew";
        std::printf("soak: %s, %.2f hours of play (%ld log lines): memory %ld -> %ld kB: %s\n", scene.c_str(), hours,
                    first.lines, first.earlyKb, first.lateKb, verdict.c_str());
        std::fflush(stdout);
        if (verdict != "ok") ++failures;
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return failures == 0 ? 0 : 1;
}
