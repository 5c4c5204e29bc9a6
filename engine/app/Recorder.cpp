/*
 * Writes a run to a text file as time-stamped lines and keeps a running hash of those a replay
 * must find unchanged. Tap, FocusChanged and CommandRan only queue lines; FrameBegins writes the
 * frame line first, then the queue, and flushes before the frame runs. WriteHeader comes before
 * the first frame and Finish after the last. The crash and exit handlers share file-wide state
 * with the open Recorder, so only one may record at a time.
 */
#include "engine/app/Recorder.h"

#include "engine/core/Codec.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace locura::app {
namespace {

// The crash handler may only write bytes prepared beforehand: the end line is composed after
// every frame, and the handler adds the signal's name.
int crashFd = -1;
char crashLine[160];
size_t crashLength = 0;
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction previous[std::size(kCrashSignals)];

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    // SIGILL is the one signal of kCrashSignals left; a signal added there needs its own case
    // here, or it is recorded as SIGILL.
    default: return "SIGILL";
    }
}

void OnCrash(int signal) {
    if (crashFd >= 0 && crashLength > 0) {
        const char* name = SignalName(signal);
        [[maybe_unused]] ssize_t a = write(crashFd, crashLine, crashLength);
        [[maybe_unused]] ssize_t b = write(crashFd, name, std::strlen(name));
        [[maybe_unused]] ssize_t c = write(crashFd, "\n", 1);
    }
    // With the default action back, raising the signal again ends the process by that same signal,
    // so its parent still sees the real cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// A library that ends the process with exit() (Xlib does when the X server goes away) runs
/// no destructors of the frame loop's caller: the end line is written here instead.
void OnExit() {
    if (crashFd < 0 || crashLength == 0) return;
    [[maybe_unused]] ssize_t a = write(crashFd, crashLine, crashLength);
    [[maybe_unused]] ssize_t b = write(crashFd, "exit\n", 5);
}

void InstallCrashHandler(int fd) {
    // atexit cannot be undone, so OnExit is registered once per process, and crashFd tells it
    // whether a recording is open.
    static const bool atExit = std::atexit(OnExit) == 0;
    (void)atExit;
    crashFd = fd;
    crashLength = 0;
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &action, &previous[i]);
}

void RemoveCrashHandler() {
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &previous[i], nullptr);
    crashFd = -1;
    crashLength = 0;
}

std::string TimeText(double realTime) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", realTime);
    return text;
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

} // namespace

std::unique_ptr<Recorder> Recorder::Open(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<Recorder>(new Recorder(file, path));
}

Recorder::Recorder(std::FILE* file, std::string path) : file(file), path(std::move(path)) {
    // The handlers write to the descriptor, past stdio's buffer, so earlier lines must be flushed
    // for a crash line to land after them.
    InstallCrashHandler(fileno(file));
}

Recorder::~Recorder() {
    RemoveCrashHandler();
    std::fclose(file);
}

std::vector<DataFile> Recorder::ReadDataFolder(const std::string& dir) {
    std::vector<DataFile> files;
    std::error_code ec;
    // With the error code, a missing folder gives no entries instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || !entry.is_regular_file(ec)) continue;
        // Exactly 1048576 bytes is still kept. A failed size query returns the largest value, so
        // such a file is skipped here too.
        if (entry.file_size(ec) > kMaxDataFileBytes) {
            Log::Warn("Recording: \"" + name + "\" of the data folder is too large to keep; a replay starts without it");
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files.push_back({name, bytes.str()});
    }
    // Folder order is the file system's: by name, so the same folder always records the same.
    std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
    return files;
}

std::string Recorder::FloatText(float value) {
    char text[48];
    // Nine digits identify a float (0.1f gives 0.100000001), but reading through a double rounds
    // twice and may land on a neighbour. The text is read back to find out, and seventeen digits
    // are used if it did.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    double back = 0;
    std::from_chars(text, text + std::strlen(text), back);
    if (static_cast<float>(back) != value) std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return text;
}

std::string Recorder::WordText(const std::string& word) {
    // An empty word would vanish between the spaces and a blank would split it, so "Left Shift" is
    // written with its quotes.
    const bool plain = !word.empty() && std::none_of(word.begin(), word.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '#' || c == 0x7F;
    });
    return plain ? word : JsonText(Json(word));
}

std::string Recorder::InputText(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    const std::string at = FloatText(e.x) + " " + FloatText(e.y);
    const std::string finger = std::to_string(e.finger) + " " + at;
    const std::string button = std::to_string(e.button) + " " + at;
    switch (e.kind) {
    case Kind::TouchDown: return "touch down " + finger;
    case Kind::TouchMove: return "touch move " + finger;
    case Kind::TouchUp: return "touch up " + finger;
    case Kind::TouchCancel: return "touch cancel " + finger;
    case Kind::KeyDown: return "key down " + WordText(e.key);
    case Kind::KeyUp: return "key up " + WordText(e.key);
    case Kind::MouseDown: return "mouse down " + button;
    case Kind::MouseUp: return "mouse up " + button;
    case Kind::MouseMove: return "mouse move " + at;
    }
    return "";
}

uint64_t Recorder::HashLine(uint64_t hash, std::string_view line) {
    for (char c : line) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // The newline puts the line breaks into the hash: without it, "ab" then "c" would hash the
    // same as "a" then "bc".
    return (hash ^ static_cast<unsigned char>('\n')) * 1099511628211ull;
}

std::string Recorder::HexCheck(uint64_t hash) {
    // Sixteen digits and the terminator. Zero padding matters because the reader compares the
    // check as text: 255 is 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void Recorder::WriteHeader(const ScriptCommand::Recorded& h, const std::vector<DataFile>& files) {
    width = h.width;
    height = h.height;
    // Written past Line, so this comment stays out of the hash; the reader hashes from the header
    // on.
    std::fputs("# Locura recording: replay it with  locura --replay FILE  (add --headless for no window)\n", file);
    Line(0, "recording " + WordText(h.version) + " seed " + std::to_string(h.seed) + " scene " + WordText(h.scene) +
                " screen " + SizeText(h.width, h.height) + " window " + (h.window ? "yes" : "no"),
         true);
    for (const DataFile& f : files) {
        // Invalid UTF-8 cannot go into a JSON string as it is: such bytes are kept as U+FFFD.
        Line(0, "data " + WordText(f.name) + " " + Json(f.bytes).dump(-1, ' ', false, Json::error_handler_t::replace), true);
    }
    Flush();
    PrepareCrashLine(0);
}

// The sink holds `this`, so the Recorder must outlive it. The text is made at once, but gets its
// time only when FrameBegins or Finish writes it.
InputSink Recorder::Tap(InputSink next) {
    return [this, next = std::move(next)](const InputEvent& event) {
        pending.push_back({InputText(event), true});
        if (next) next(event);
    };
}

void Recorder::FocusChanged(bool focused) {
    pending.push_back({std::string("window focus ") + (focused ? "gained" : "lost"), true});
}

// Unchecked because the reader hashes only header, data, frame, input and window lines.
void Recorder::CommandRan(const ScriptCommand& command) { pending.push_back({command.text, false}); }

void Recorder::FrameBegins(double realTime, float frameSeconds) {
    // Counted before the frame runs, so a crash inside it gives a count equal to the frame lines
    // written.
    ++frames;
    Line(realTime, "frame " + FloatText(frameSeconds), true);
    if (Screen::Width() != width || Screen::Height() != height) {
        width = Screen::Width();
        height = Screen::Height();
        Line(realTime, "window size " + SizeText(width, height), true);
    }
    for (const Pending& p : pending) Line(realTime, p.body, p.checked);
    pending.clear();
    Flush();
    PrepareCrashLine(realTime);
}

bool Recorder::Finish(double realTime) {
    // Events after the last frame began came with the window closing (no frame applied their
    // input, but a focus change still acted): the replay plays them as it ends.
    if (!pending.empty()) Line(realTime, "window closed", true);
    for (const Pending& p : pending) Line(realTime, p.body, p.checked);
    pending.clear();
    // The end line carries the hash, so it cannot be part of it.
    Line(realTime, "end " + std::to_string(frames) + " " + HexCheck(hash), false);
    Flush();
    // From here on a signal or exit() must not add a second end line.
    RemoveCrashHandler();
    return !failed;
}

void Recorder::Line(double realTime, const std::string& body, bool checked) {
    const std::string line = TimeText(realTime) + " " + body;
    if (checked) hash = HashLine(hash, line);
    if (std::fputs(line.c_str(), file) < 0 || std::fputc('\n', file) == EOF) failed = true;
}

void Recorder::Flush() {
    if (std::fflush(file) != 0) failed = true;
    // crashFd below zero also means the failure was already reported, which keeps it to one ERROR.
    if (!failed || crashFd < 0) return;
    Log::Error("Recording: cannot write \"" + path + "\": " + std::strerror(errno) + "; the rest of the run is not recorded");
    RemoveCrashHandler();
}

void Recorder::PrepareCrashLine(double realTime) {
    if (crashFd < 0) return;
    const std::string prefix = TimeText(realTime) + " end " + std::to_string(frames) + " " + HexCheck(hash) + " crashed ";
    crashLength = std::min(prefix.size(), sizeof crashLine);
    std::memcpy(crashLine, prefix.data(), crashLength);
}

} // namespace locura::app
