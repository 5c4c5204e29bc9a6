// The scare corridor played through the built binary: the player is placed in each scare's
// volume in turn, and the mixed sound file must jump from quiet to loud in the very frame the
// scare's picture comes on.
#include "tests/engine/audio/AudioFixture.h"
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace locura::flow {
namespace {

struct Scare {
    const char* name;
    double at;        // script time the player steps into the volume
    float z;          // where the volume is
    const char* shown;  // "ID Component field" that must read true just after
    std::vector<const char*> volumes;  // the scare's trigger volumes, switched off to spare the player
};

const Scare kScares[] = {
    {"lamp", 2.0, 5.0f, "lamp/sparks SceneObject active", {"lamp/zone"}},
    {"spider", 5.0, 14.0f, "spider/spider SceneObject active", {"spider/zone"}},
    {"ghost", 8.0, 26.3f, "ghost/ghost SceneObject active", {"ghost/zone"}},
    {"tv", 11.0, 35.0f, "tv/glow Light enabled", {"tv/zone", "tv/zoneFace"}},
    {"sounds", 14.0, 45.0f, "sounds/figure SceneObject active", {"sounds/zone", "sounds/zoneFigure"}},
    {"girl", 17.0, 58.0f, "girl/girl SceneObject active", {"girl/zone"}},
};

constexpr double kFrame = 1.0 / 60;
constexpr int kFramesWatched = 6;

class ScareCorridorFlow : public FlowTest {
protected:
    /// The walk up to scare `last`: into each earlier volume and out again, then into the last
    /// one, ending half a second later. With `spared` the last scare's volumes are switched off
    /// first, so the same walk meets everything but that scare.
    static std::string Walk(size_t last, bool spared) {
        std::string s;
        if (spared)
            for (const char* volume : kScares[last].volumes) s += std::string("0.5 call ") + volume + " SceneObject Deactivate\n";
        for (size_t i = 0; i <= last; ++i) {
            const Scare& scare = kScares[i];
            const float z = scare.z;
            if (i == last) s += std::to_string(scare.at - kFrame) + " print " + scare.shown + "\n";
            s += std::to_string(scare.at) + " call player Transform SetPosition [0,0.05," + std::to_string(z) + "]\n";
            if (i == last) {
                // The picture read at the start of each frame after the step in: the first
                // frame that reads it on tells which frame the scare fired in.
                for (int k = 0; k < kFramesWatched; ++k)
                    s += std::to_string(scare.at + (k + 0.5) * kFrame) + " print " + scare.shown + "\n";
                break;
            }
            s += std::to_string(scare.at + 2.0) + " call player Transform SetPosition [0,0.05," +
                 std::to_string(scare.z + 3.0f) + "]\n";
        }
        return s;
    }
    FlowResult Play(const std::string& name, const std::string& script, double seconds) const {
        return Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                    "ScareCorridor", "--seconds", std::to_string(seconds), "--seed", "2", "--audio-out",
                    (tempDir / (name + ".wav")).string(), "--script", WriteFile(name + ".script", script)});
    }
};

/// The frame stamp of the first line that reads `text`, or -1.
long FirstFrameReading(const FlowResult& run, const std::string& text) {
    for (const FlowLine& line : run.lines)
        if (line.text == text) return line.frame;
    return -1;
}

// The player's breathing, the radio and the phone sound all along, so each scare is told
// apart by a second run of the same walk with that scare's volumes switched off: the runs are
// the same sample for sample until the scare, and what differs after is the scare's own sound.
// A frame's log stamp is the clock after its step, and the sound it mixes fills the file from
// the clock before it, so frame f holds the samples of [(f-1)/60, f/60). The scare's first
// sample must fall in the frame it fired (the frame before the first one whose start reads
// its picture on), and it must be a sharp attack: loud within a few hundredths of a second.
TEST_F(ScareCorridorFlow, EachScareHitsTheSoundFileInTheFrameItsPictureShows) {
    for (size_t i = 0; i < std::size(kScares); ++i) {
        const Scare& scare = kScares[i];
        SCOPED_TRACE(scare.name);
        const double seconds = scare.at + 0.5;
        FlowResult scared = Play("scared", Walk(i, false), seconds);
        FlowResult spared = Play("spared", Walk(i, true), seconds);
        ASSERT_EQ(scared.exitCode, 0) << scared.err << scared.out;
        ASSERT_EQ(spared.exitCode, 0) << spared.err << spared.out;
        EXPECT_EQ(scared.Count("ERROR", "") + scared.Count("WARN", ""), 0) << scared.out;
        std::string shown = scare.shown;
        shown[shown.rfind(' ')] = '.';
        const std::string on = "print " + shown + " = true";
        const long shownFrame = FirstFrameReading(scared, on);
        ASSERT_GT(shownFrame, 0) << "the picture never showed";
        EXPECT_EQ(FirstFrameReading(spared, on), -1) << "the spared walk never shows it";
        EXPECT_GE(scared.Texts("print " + shown + " = false").size(), 1u) << "off before the step in";

        const test::SoundFile a = test::ReadSound((tempDir / "scared.wav").string());
        const test::SoundFile b = test::ReadSound((tempDir / "spared.wav").string());
        ASSERT_EQ(a.samples.size(), b.samples.size());
        const int rate = a.info.samplerate;
        const int channels = a.info.channels;
        long onset = -1;
        double peak = 0, attackPeak = 0;
        for (size_t s = 0; s < a.samples.size(); ++s) {
            const double d = std::fabs(static_cast<double>(a.samples[s]) - b.samples[s]);
            if (onset < 0 && d > 0.02) onset = static_cast<long>(s / channels);
            if (onset < 0) continue;
            peak = std::max(peak, d);
            if (static_cast<long>(s / channels) < onset + rate / 25) attackPeak = std::max(attackPeak, d);
        }
        ASSERT_GE(onset, 0) << "the scare made no sound";
        const long firedFrame = shownFrame - 1;
        const double heard = static_cast<double>(onset) / rate;
        EXPECT_GE(heard, (firedFrame - 1) * kFrame - 1e-6) << "no sound before the frame the scare fired";
        EXPECT_LT(heard, firedFrame * kFrame) << "the sound lands in the frame its picture shows";
        EXPECT_GT(peak, 0.3) << "and it is loud";
        EXPECT_GT(attackPeak, 0.6 * peak) << "with a sharp attack: most of its peak within 40 ms";
    }
}

} // namespace
} // namespace locura::flow
