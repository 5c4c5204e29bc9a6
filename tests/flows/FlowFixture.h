// Flow-test harness: runs the built locura binary as a player would start it, with a
// temporary data folder and script, and reads back its exit status, standard error and
// log lines.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace locura::flow {

/// One log line as the binary printed it: "[f=<frame> t=<clock> rt=<real time>] <LEVEL> <text>".
struct FlowLine {
    long frame = 0;
    double clock = 0;
    double realTime = 0;
    std::string level;
    std::string text;
};

struct FlowResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<FlowLine> lines;  // the log lines of `out`

    /// The first line whose text starts with `prefix`, or nullptr.
    const FlowLine* First(std::string_view prefix) const;
    int Count(std::string_view level, std::string_view textPart) const;
    /// Texts of the lines whose text starts with `prefix`, in order.
    std::vector<std::string> Texts(std::string_view prefix) const;
};

/// A file's bytes ("" when it cannot be read).
std::string FileBytes(const std::filesystem::path& path);
/// The lines of `out` that contain none of `parts` (a run's own lines left out of a comparison).
std::vector<std::string> LinesWithout(const std::string& out, std::initializer_list<std::string_view> parts);

class FlowTest : public ::testing::Test {
protected:
    std::filesystem::path tempDir;
    std::filesystem::path dataDir;

    void SetUp() override;
    void TearDown() override;

    /// Runs the binary with exactly `args`.
    FlowResult Run(const std::vector<std::string>& args) const;
    /// Starts the binary with `args` and returns at once (its process id, -1 if it did not start);
    /// `OutputSoFar` reads what it has printed, `Wait` waits for its end.
    int Start(const std::vector<std::string>& args) const;
    std::string OutputSoFar() const;
    FlowResult Wait(int pid) const;
    /// Runs headless on the flow content with the temporary data folder, `scene` first and
    /// `script` (text) as the script, plus `extra` flags.
    FlowResult RunScript(const std::string& scene, const std::string& script,
                         const std::vector<std::string>& extra = {}) const;
    /// Writes `text` into the temporary folder; returns its path.
    std::string WriteFile(const std::string& name, const std::string& text) const;
    /// The small content folder of the flow tests.
    static std::string FlowContent();
};

} // namespace locura::flow
