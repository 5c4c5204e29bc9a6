// Runs the real locura-assetgen binary into a temporary folder and checks what a scene author
// and a listener rely on: every manifest entry exists with its stated length, reads as mono
// 16-bit PCM, is audible and unclipped, loops join cleanly, sounds sit in their expected
// frequency range, and rendering again gives the same bytes.
#include "tools/assetgen/Generator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Result of one run of the program. `exitCode` is -1 when the process did not exit normally, and
// `output` holds standard output and standard error together.
struct RunResult {
    int exitCode;
    std::string output;
};

// Makes one shell word of a path that may contain spaces. The text itself must not contain a
// single quote, which would end the quoting early.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Binary mode keeps the bytes as stored, which the comparison between two renders needs. A file
// that cannot be opened yields an empty string, not an exception.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Builds a path private to this process and tag without creating anything there. Each use needs
// its own tag, or the scratch log would collide with the output folder.
fs::path ScratchDir(const std::string& tag) {
    return fs::temp_directory_path() / ("locura_assetgen_" + tag + "_" + std::to_string(getpid()));
}

// Runs the program through the shell and waits for it. `arguments` goes in unquoted so that "one
// two" arrives as two arguments; callers quote paths themselves.
RunResult RunGenerator(const std::string& arguments) {
    const fs::path log = ScratchDir("log");
    // The order of the redirections matters: standard output goes to the log first, then standard
    // error is pointed at the same place. Reversed, error messages would miss the log.
    const std::string command = Quoted(LOCURA_ASSETGEN_BINARY) + " " + arguments + " >" + Quoted(log.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    // The exit code can be extracted only if the process exited normally, hence the WIFEXITED test
    // first. The log has to be read here, before it is removed below.
    RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(log)};
    fs::remove(log);
    return result;
}

// A decoded file. The defaults double as the answer for an unreadable one, so callers test
// `samples` for emptiness first. Samples are interleaved, and their count equals the frame count
// only for mono.
struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    std::vector<float> samples;
};

Pcm ReadPcm(const fs::path& path) {
    Pcm pcm;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return pcm;
    }
    pcm.sampleRate = info.samplerate;
    pcm.channels = info.channels;
    pcm.format = info.format;
    pcm.samples.resize(static_cast<size_t>(info.frames * info.channels));
    // libsndfile scales 16-bit values by 1/32768 when reading floats, so the largest positive
    // sample reads as 32767/32768. The clipping test depends on that scale.
    sf_readf_float(file, pcm.samples.data(), info.frames);
    sf_close(file);
    return pcm;
}

// Level over the half-open range from `begin` to `end`; an empty range gives 0 instead of a
// division by zero. `end` must not exceed the number of samples.
double Rms(const std::vector<float>& samples, size_t begin, size_t end) {
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

// Fraction of the energy below cutoffHz, through a 4th-order Butterworth low-pass (two RBJ
// sections) written here, independent of the generator's own filters.
double EnergyBelow(const std::vector<float>& samples, int sampleRate, double cutoffHz) {
    // The Q values 1 / (2 cos(pi/8)) and 1 / (2 cos(3 pi/8)) make two second-order sections
    // combine into a maximally flat fourth-order response. Two sections of equal Q would sag
    // before the cutoff.
    const double qs[2] = {0.5411961, 1.3065630};
    std::vector<double> signal(samples.begin(), samples.end());
    // The sections run in series: each pass overwrites `signal`, so the second filters what the
    // first let through. `samples` stays untouched for the total.
    for (double q : qs) {
        const double w = 2.0 * M_PI * cutoffHz / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        // Every coefficient is divided by a0, so the recurrence below needs no division per
        // sample.
        const double a0 = 1.0 + alpha;
        const double b0 = (1.0 - std::cos(w)) / 2.0 / a0, b1 = (1.0 - std::cos(w)) / a0, b2 = b0;
        const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
        // The delayed inputs and outputs belong to one section and start at zero for each.
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& s : signal) {
            const double y = b0 * s + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The older value has to be shifted before the newer one is replaced, or both delays
            // would hold the same sample.
            x2 = x1;
            x1 = s;
            y2 = y1;
            y1 = y;
            s = y;
        }
    }
    double low = 0.0, total = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        low += signal[i] * signal[i];
        total += static_cast<double>(samples[i]) * samples[i];
    }
    // Silence has no energy to share out, so it counts as 0 and not as a NaN that would spoil the
    // comparisons.
    return total > 0.0 ? low / total : 0.0;
}

// The program runs once for the whole suite because rendering every sound is slow work to repeat.
// The tests share its folder, run result and parsed manifest, so a test must leave all three as it
// found them.
class GeneratorOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = ScratchDir("out");
        // Process ids are reused, and leftovers from an older run would show up as files the
        // manifest does not list.
        fs::remove_all(s_dir);
        s_run = RunGenerator(Quoted(s_dir.string()));
        // With exceptions turned off, a missing or malformed manifest parses to a discarded value.
        // SetUp then fails on is_object() with a message instead of the suite ending in an
        // exception.
        s_manifest = nlohmann::json::parse(ReadFile(s_dir / "audio" / "manifest.json"), nullptr, false);
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

    // A fatal failure here makes GoogleTest skip the test body, so the tests may use the manifest
    // without checking it again. The order counts: indexing by key is valid only once the value is
    // known to be an object. An absent "sounds" key becomes null and fails the array check.
    void SetUp() override {
        ASSERT_EQ(s_run.exitCode, 0) << s_run.output;
        ASSERT_TRUE(s_manifest.is_object()) << "manifest.json missing or not JSON";
        ASSERT_TRUE(s_manifest["sounds"].is_array());
        ASSERT_FALSE(s_manifest["sounds"].empty());
    }

    static const nlohmann::json& Sounds() { return s_manifest["sounds"]; }
    // An entry's "file" is relative to the output folder and already includes "audio/".
    static Pcm Load(const nlohmann::json& entry) { return ReadPcm(s_dir / entry["file"].get<std::string>()); }
    // Linear search by name. The pointer refers into the shared manifest and stays valid while
    // that is unchanged; null means no such sound.
    static const nlohmann::json* Find(const std::string& name) {
        for (const nlohmann::json& entry : Sounds()) {
            if (entry["name"] == name) {
                return &entry;
            }
        }
        return nullptr;
    }

    static fs::path s_dir;
    static RunResult s_run;
    static nlohmann::json s_manifest;
};

fs::path GeneratorOutput::s_dir;
RunResult GeneratorOutput::s_run;
nlohmann::json GeneratorOutput::s_manifest;

TEST_F(GeneratorOutput, EveryEntryIsAMonoPcmFileOfItsStatedLength) {
    const int rate = s_manifest["sampleRate"].get<int>();
    EXPECT_TRUE(rate == 22050 || rate == 44100);
    for (const nlohmann::json& entry : Sounds()) {
        const std::string name = entry["name"].get<std::string>();
        const Pcm pcm = Load(entry);
        // Fatal, because the checks below would only repeat the same fault for an unreadable file.
        ASSERT_FALSE(pcm.samples.empty()) << name << ": unreadable or empty";
        EXPECT_EQ(pcm.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16) << name;
        EXPECT_EQ(pcm.channels, 1) << name;
        EXPECT_EQ(pcm.sampleRate, rate) << name;
        EXPECT_EQ(pcm.samples.size(), entry["frames"].get<size_t>()) << name;
        // The tolerance is shorter than one sample, which lasts about 2.3e-5 s even at 44100 Hz,
        // so a length wrong by a single frame is caught.
        EXPECT_NEAR(static_cast<double>(pcm.samples.size()) / rate, entry["seconds"].get<double>(), 1e-5) << name;
        EXPECT_EQ(entry["file"], "audio/" + name + ".wav");
        EXPECT_TRUE(entry["loop"].is_boolean()) << name;
        EXPECT_FALSE(entry["use"].get<std::string>().empty()) << name;
    }
}

TEST_F(GeneratorOutput, NoSoundIsSilentOrClipped) {
    for (const nlohmann::json& entry : Sounds()) {
        const std::string name = entry["name"].get<std::string>();
        const Pcm pcm = Load(entry);
        ASSERT_FALSE(pcm.samples.empty()) << name;
        float peak = 0.0f;
        size_t atFullScale = 0;
        for (float sample : pcm.samples) {
            peak = std::max(peak, std::abs(sample));
            // This is the largest positive value 16 bits can hold. One sample there is enough to
            // fail, since a finished sound must peak below full scale.
            atFullScale += std::abs(sample) >= 32767.0f / 32768.0f ? 1 : 0;
        }
        EXPECT_GT(peak, 0.25f) << name << " is nearly silent";
        // The peak alone would accept a lone click in silence; the RMS demands sound over the
        // whole length.
        EXPECT_GT(Rms(pcm.samples, 0, pcm.samples.size()), 0.01) << name << " is nearly silent";
        EXPECT_EQ(atFullScale, 0u) << name << " clips";
    }
}

TEST_F(GeneratorOutput, ManifestAndFolderListTheSameUniqueSounds) {
    std::set<std::string> listed;
    for (const nlohmann::json& entry : Sounds()) {
        // insert() reports false in `second` when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(listed.insert(entry["file"].get<std::string>()).second) << "duplicate " << entry["file"];
    }
    std::set<std::string> written;
    for (const fs::directory_entry& file : fs::directory_iterator(s_dir / "audio")) {
        // The manifest lies in the same folder and is not a sound.
        if (file.path().extension() == ".wav") {
            written.insert("audio/" + file.path().filename().string());
        }
    }
    // Equality works both ways: it catches an entry without a file as well as a file without an
    // entry.
    EXPECT_EQ(listed, written);
}

TEST_F(GeneratorOutput, ProvidesTheSoundsTheScenesAreWiredWith) {
    struct Need {
        const char* name;
        bool loop;
    };
    const Need needs[] = {
        {"breath_calm_1", false}, {"breath_heavy_1", false}, {"heartbeat_slow", true}, {"madness_1", false},
        {"madness_strong_1", false}, {"whispers_1", false},  {"laugh_mad", true},      {"wind_cold", true},
        {"step_wood_1", false},   {"step_concrete_1", false}, {"step_gravel_1", false}, {"step_metal_1", false},
        {"door_creak_1", false},  {"door_open", false},       {"door_close", false},    {"door_locked", false},
        {"key_pickup", false},    {"rain_loop", true},        {"distant_thud", false},  {"distant_creak", false},
        {"distant_metal", false}, {"scream_1", false},        {"damage_hit_1", false},  {"ui_click", false},
        {"keypad_beep", false},   {"keypad_error", false},    {"paper_open", false},    {"drawer_open", false},
        {"pill_swallow", false},  {"radio_static", true},     {"phone_ring", true},
        {"door_metal_open", false}, {"door_metal_close", false}, {"keypad_ok", false}, {"paper_close", false},
        {"drawer_close", false},  {"drawer_shut", false},     {"zone_madness_drone", true}, {"zone_calm_drone", true},
    };
    // The table is a minimum: sounds beyond it are allowed, but a renamed one or a changed loop
    // flag fails here.
    for (const Need& need : needs) {
        const nlohmann::json* entry = Find(need.name);
        ASSERT_NE(entry, nullptr) << need.name << " missing";
        EXPECT_EQ((*entry)["loop"].get<bool>(), need.loop) << need.name;
    }
}

// The madness bands play their clips back to back: equal lengths keep the rhythm steady.
TEST_F(GeneratorOutput, MadnessBandsHaveSeveralClipsOfOneLength) {
    for (const std::string band : {"madness_", "madness_strong_"}) {
        std::set<size_t> lengths;
        int count = 0;
        // The numbering must start at 1 and have no gaps, because the first missing number ends
        // the loop. With clips 1, 2 and 4 the count would stop at 2 and fail.
        for (int i = 1; const nlohmann::json* entry = Find(band + std::to_string(i)); ++i) {
            lengths.insert((*entry)["frames"].get<size_t>());
            ++count;
        }
        EXPECT_GE(count, 3) << band;
        EXPECT_EQ(lengths.size(), 1u) << band;
    }
}

TEST_F(GeneratorOutput, LoopsJoinWithoutAClick) {
    // Steady loops must not fade at their ends either; event loops (beats, rings) may be quiet there.
    const std::set<std::string> steady = {"rain_loop",    "wind_cold",          "radio_static",
                                          "tv_static",    "zone_madness_drone", "zone_calm_drone"};
    for (const nlohmann::json& entry : Sounds()) {
        if (!entry["loop"].get<bool>()) {
            continue;
        }
        const std::string name = entry["name"].get<std::string>();
        const Pcm pcm = Load(entry);
        const std::vector<float>& x = pcm.samples;
        // Enough samples for the 99.9th percentile below to differ from the plain maximum.
        ASSERT_GT(x.size(), 2000u) << name;
        std::vector<float> steps;
        for (size_t i = 1; i < x.size(); ++i) {
            steps.push_back(std::abs(x[i] - x[i - 1]));
        }
        std::sort(steps.begin(), steps.end());
        // The 99.9th percentile of the steps between neighbours. With 44099 steps it is number
        // 44054 in ascending order, so a few extreme jumps inside the sound cannot raise the limit
        // for the seam.
        const float typicalLargeStep = steps[steps.size() * 999 / 1000];
        // On repeat the last sample is followed by the first, so this difference is the step heard
        // at the seam.
        EXPECT_LE(std::abs(x.front() - x.back()), typicalLargeStep) << name << " clicks at the loop point";
        if (steady.count(name) > 0) {
            // Three milliseconds, 66 samples at 22050 Hz: short enough that even a brief fade
            // pulls the level at the edge well below the average.
            const size_t edge = static_cast<size_t>(0.003 * pcm.sampleRate);
            const double whole = Rms(x, 0, x.size());
            EXPECT_GT(Rms(x, 0, edge), 0.25 * whole) << name << " fades in";
            EXPECT_GT(Rms(x, x.size() - edge, x.size()), 0.25 * whole) << name << " fades out";
        }
    }
}

TEST_F(GeneratorOutput, SoundsSitInTheirFrequencyRange) {
    // Limits on the share of energy below a cutoff. The key's 0.0 to 0.1 at 1500 Hz, for instance,
    // demands that at least 90 percent lies above it; a range open at one end leaves that side
    // untested.
    struct Band {
        const char* name;
        double cutoffHz;
        double minBelow;  // fraction of the energy below the cutoff
        double maxBelow;
    };
    const Band bands[] = {
        {"heartbeat_slow", 250.0, 0.85, 1.0},  // a low thump
        {"distant_thud", 500.0, 0.9, 1.0},     // muffled by walls
        {"distant_steps", 500.0, 0.9, 1.0},
        {"key_pickup", 1500.0, 0.0, 0.1},      // bright metal
        {"ui_click", 1000.0, 0.0, 0.3},
        {"rain_loop", 1000.0, 0.05, 0.6},      // broadband hiss
        {"breath_calm_1", 4000.0, 0.7, 1.0},   // air shaped by the mouth
        {"scream_1", 400.0, 0.0, 0.1},         // a high voice
        {"wind_cold", 2000.0, 0.7, 1.0},       // a howl, not a hiss
        // What the puzzle room relies on: heard on a phone speaker, so mostly above 300 Hz.
        {"zone_madness_drone", 300.0, 0.0, 0.3},
        {"zone_calm_drone", 300.0, 0.0, 0.3},
        {"door_open", 300.0, 0.0, 0.5},
        {"door_close", 300.0, 0.0, 0.6},
        {"door_locked", 300.0, 0.0, 0.5},
        {"door_metal_open", 300.0, 0.0, 0.5},
        {"door_metal_close", 300.0, 0.0, 0.6},
        {"keypad_beep", 300.0, 0.0, 0.2},
        {"keypad_error", 300.0, 0.0, 0.3},
        {"paper_open", 300.0, 0.0, 0.3},
        {"drawer_open", 300.0, 0.0, 0.5},
        {"pill_swallow", 300.0, 0.0, 0.6},
    };
    for (const Band& band : bands) {
        const nlohmann::json* entry = Find(band.name);
        ASSERT_NE(entry, nullptr) << band.name;
        const Pcm pcm = Load(*entry);
        const double below = EnergyBelow(pcm.samples, pcm.sampleRate, band.cutoffHz);
        EXPECT_GE(below, band.minBelow) << band.name;
        EXPECT_LE(below, band.maxBelow) << band.name;
    }
}

// Rendering again, in parallel as the program does, gives the program's bytes: no clock, no
// shared random state, no thread order leaks into a sound. Every third sound keeps it quick.
TEST_F(GeneratorOutput, RenderingAgainGivesTheSameBytes) {
    using namespace locura::assetgen;
    Catalogue some;
    const Catalogue all = AllSounds();
    for (size_t i = 0; i < all.size(); i += 3) {
        some.push_back(all[i]);
    }
    const fs::path again = ScratchDir("again");
    fs::remove_all(again);
    // Calls the library directly instead of the binary, so agreement also shows that the result
    // does not depend on the process. The smaller catalogue changes each sound's position too,
    // which must not affect its samples.
    ASSERT_EQ(Generate(some, again).error, "");
    for (const SoundDef& sound : some) {
        const std::string file = "audio/" + sound.name + ".wav";
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not two whole
        // WAV files.
        EXPECT_TRUE(ReadFile(s_dir / file) == ReadFile(again / file)) << file << " differs between runs";
    }
    fs::remove_all(again);
}

// Stands outside the fixture, so it needs no successful render first.
TEST(GeneratorCommandLine, RefusesBadArgumentsWithAReason) {
    const fs::path blocker = ScratchDir("blocker");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program meets it. A regular file in the folder's place makes creating "audio" beneath it
    // fail.
    std::ofstream(blocker) << "not a folder";
    struct Case {
        std::string arguments;
        int exitCode;
        std::string says;
    };
    // Exit code 2 stands for a wrong command line, 1 for a proper request that could not be
    // carried out.
    const Case cases[] = {
        {"", 2, "usage: locura-assetgen OUTDIR"},
        {"one two", 2, "usage: locura-assetgen OUTDIR"},
        {"--help", 2, "usage: locura-assetgen OUTDIR"},
        {Quoted(blocker.string()), 1, "cannot create the folder " + (blocker / "audio").string()},
    };
    for (const Case& c : cases) {
        const RunResult result = RunGenerator(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << "arguments: " << c.arguments;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << "arguments: " << c.arguments << "\n" << result.output;
        // Standard output and error are counted together, so the single newline means the reason
        // is all the program prints.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << "one line: " << result.output;
    }
    fs::remove(blocker);
}

}  // namespace
