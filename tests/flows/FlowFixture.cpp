/*
 * Runs the binary as a child process whose output goes to files in a temporary folder, then turns
 * those files into log lines that tests can query. Run is Start followed by Wait, and RunScript
 * only builds the arguments for Run. The two output files are shared by all starts within a test
 * and truncated by each, so a run must be waited for before the next one starts. Results hold
 * their own copies and outlive the files.
 */
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; it hands the test's own environment to the child.
extern char** environ;

namespace locura::flow {
namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool ParseLine(const std::string& raw, FlowLine& line) {
    char level[8] = {};
    int textStart = 0;
    // %n stores the offset just past the level and is not counted, so four conversions mean a full
    // match. In "[f=1 t=0.5 rt=0.1] INFO Hola" it is 23 and the text starts at 24. The width in
    // %7s leaves room for the terminator in `level`.
    if (std::sscanf(raw.c_str(), "[f=%ld t=%lf rt=%lf] %7s%n", &line.frame, &line.clock, &line.realTime, level,
                    &textStart) < 4 ||
        textStart == 0)
        return false;
    line.level = level;
    // Exactly one blank follows the level: a text's own leading blanks are part of it.
    line.text = raw.substr(std::min(raw.size(), static_cast<size_t>(textStart) + 1));
    return true;
}

// Output that lacks the log prefix is dropped here, including later rows of a text that spans
// several; it remains in `out`.
std::vector<FlowLine> ParseLog(const std::string& out) {
    std::vector<FlowLine> lines;
    std::istringstream in(out);
    std::string raw;
    while (std::getline(in, raw)) {
        FlowLine line;
        if (ParseLine(raw, line)) lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

std::string FileBytes(const std::filesystem::path& path) { return ReadAll(path); }

std::vector<std::string> LinesWithout(const std::string& out, std::initializer_list<std::string_view> parts) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (std::none_of(parts.begin(), parts.end(), [&](std::string_view p) { return line.find(p) != std::string::npos; }))
            lines.push_back(line);
    return lines;
}

// The pointer refers into `lines`, so it is valid only while this result lives.
const FlowLine* FlowResult::First(std::string_view prefix) const {
    for (const FlowLine& line : lines)
        if (line.text.starts_with(prefix)) return &line;
    return nullptr;
}

// The level must match exactly, the text only in part; an empty `textPart` counts all lines of
// that level.
int FlowResult::Count(std::string_view level, std::string_view textPart) const {
    int count = 0;
    for (const FlowLine& line : lines)
        if (line.level == level && line.text.find(textPart) != std::string::npos) ++count;
    return count;
}

std::vector<std::string> FlowResult::Texts(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const FlowLine& line : lines)
        if (line.text.starts_with(prefix)) out.push_back(line.text);
    return out;
}

void FlowTest::SetUp() {
    std::random_device rd;
    // Random numbers in the name keep tests running at the same time out of each other's folders.
    tempDir = std::filesystem::temp_directory_path() / ("locura-flow-" + std::to_string(rd()) + std::to_string(rd()));
    dataDir = tempDir / "data";
    std::filesystem::create_directories(dataDir);
}

void FlowTest::TearDown() {
    std::error_code ec;
    // With the error code overload, a failed removal does not throw out of the teardown.
    std::filesystem::remove_all(tempDir, ec);
}

std::string FlowTest::FlowContent() { return std::string(LOCURA_SOURCE_DIR) + "/tests/flows/data/content"; }

std::string FlowTest::WriteFile(const std::string& name, const std::string& text) const {
    std::filesystem::path path = tempDir / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path.string();
}

int FlowTest::Start(const std::vector<std::string>& args) const {
    std::string binary = LOCURA_BINARY;
    std::vector<char*> argv;
    argv.push_back(binary.data());
    // posix_spawn takes mutable char pointers, so the arguments are copied; `copies` must not
    // change size once `argv` points into it.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::string outPath = (tempDir / "stdout.txt").string();
    std::string errPath = (tempDir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With empty standard input the child cannot wait on the terminal of the test run.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    pid_t pid = 0;
    int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // This records the failure without leaving the function, so the caller still gets -1,
        // which Wait accepts.
        ADD_FAILURE() << "cannot start " << binary;
        return -1;
    }
    return pid;
}

std::string FlowTest::OutputSoFar() const { return ReadAll(tempDir / "stdout.txt"); }

FlowResult FlowTest::Wait(int pid) const {
    FlowResult result;
    // Passing -1 on to waitpid would wait for any child; the default result keeps exitCode at -1
    // instead.
    if (pid < 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports 128 plus its number, as shells do: signal 11 gives 139,
    // never 0.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(tempDir / "stdout.txt");
    result.err = ReadAll(tempDir / "stderr.txt");
    result.lines = ParseLog(result.out);
    return result;
}

FlowResult FlowTest::Run(const std::vector<std::string>& args) const { return Wait(Start(args)); }

FlowResult FlowTest::RunScript(const std::string& scene, const std::string& script,
                               const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"--headless", "--content", FlowContent(), "--data-dir", dataDir.string(),
                                     "--scene", scene, "--script", WriteFile("flow.script", script)};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
}

} // namespace locura::flow
