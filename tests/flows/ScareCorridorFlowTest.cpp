// The scare corridor played through the built binary: the player is placed in each scare's
// volume in turn, and the mixed sound file must jump from quiet to loud within a few frames
// of that moment while the scare's picture is already on.
#include "tests/engine/audio/AudioFixture.h"
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <cmath>

namespace locura::flow {
namespace {

struct Scare {
    const char* name;
    double at;        // script time the player steps into the volume
    float z;          // where the volume is
    const char* shown;  // "ID Component field" that must read true just after
};

constexpr Scare kScares[] = {
    {"lamp", 2.0, 5.0f, "lamp/sparks SceneObject active"},
    {"spider", 5.0, 14.0f, "spider/spider SceneObject active"},
    {"ghost", 8.0, 26.3f, "ghost/ghost SceneObject active"},
    {"tv", 11.0, 35.0f, "tv/glow Light enabled"},
    {"sounds", 14.0, 45.0f, "sounds/figure SceneObject active"},
    {"girl", 17.0, 58.0f, "girl/girl SceneObject active"},
};

class ScareCorridorFlow : public FlowTest {
protected:
    /// The walk up to scare `last`: into each earlier volume and out again, then into the last
    /// one (or, with `stopShort`, to a spot just before it), ending half a second later.
    static std::string Walk(size_t last, bool stopShort) {
        std::string s;
        for (size_t i = 0; i <= last; ++i) {
            const Scare& scare = kScares[i];
            const float z = i == last && stopShort ? scare.z - 3.0f : scare.z;
            s += std::to_string(scare.at) + " call player Transform SetPosition [0,0.05," + std::to_string(z) + "]\n";
            if (i == last) {
                s += std::to_string(scare.at + 0.05) + " print " + scare.shown + "\n";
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

// The player's own breathing sounds all along, so each scare is told apart by a second run
// that stops just short of its volume: the runs are the same sample for sample until the
// scare, and what differs after is the scare's own sound.
TEST_F(ScareCorridorFlow, EachScareHitsTheSoundFileInTheFramesItsPictureShows) {
    const double frame = 1.0 / 60;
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
        EXPECT_EQ(scared.Texts("print " + shown), std::vector<std::string>{"print " + shown + " = true"});
        EXPECT_EQ(spared.Texts("print " + shown), std::vector<std::string>{"print " + shown + " = false"});

        const test::SoundFile a = test::ReadSound((tempDir / "scared.wav").string());
        const test::SoundFile b = test::ReadSound((tempDir / "spared.wav").string());
        ASSERT_EQ(a.samples.size(), b.samples.size());
        const int rate = a.info.samplerate;
        long onset = -1;
        double peak = 0;
        for (size_t s = 0; s < a.samples.size(); ++s) {
            const double d = std::fabs(static_cast<double>(a.samples[s]) - b.samples[s]);
            if (onset < 0 && d > 0.02) onset = static_cast<long>(s / 2);
            if (onset >= 0) peak = std::max(peak, d);
        }
        ASSERT_GE(onset, 0) << "the scare made no sound";
        const double heard = static_cast<double>(onset) / rate;
        EXPECT_GE(heard, scare.at - frame) << "nothing differs before the player steps in";
        EXPECT_LE(heard, scare.at + 3 * frame) << "the sound lands with the picture";
        EXPECT_GT(peak, 0.3) << "and it is loud";
    }
}

} // namespace
} // namespace locura::flow
