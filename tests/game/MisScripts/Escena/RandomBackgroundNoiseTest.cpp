/*
 * Checks a component that moves its audio source to a random origin, plays a random noise there,
 * and waits for the clip plus a random delay before the next. The tests run on a fixed frame time
 * and read start times, clips and positions from recorded sound events. They narrow the delay
 * ranges to a single value where the timing must be known, and also cover empty lists and stopped
 * time.
 */
#include "game/MisScripts/Escena/RandomBackgroundNoise.h"

#include "engine/core/Transform.h"
#include "tests/game/MisScripts/SoundFixture.h"

#include <set>

namespace locura::test {
namespace {

// A power of two is exact in binary, so 64 frames add up to one second without rounding drift and
// the limits below can be tight.
constexpr float kExactDt = 1.0f / 64;

class BackgroundNoise : public SoundFixture {
protected:
    RandomBackgroundNoise* noise = nullptr;
    AudioSource* source = nullptr;
    std::vector<glm::vec3> places{{5, 0, 0}, {0, 3, 8}, {-4, 1, -6}};

    void SetUp() override {
        SoundFixture::SetUp();
        SceneObject* o = Make("Ruidos");
        source = o->AddComponent<AudioSource>();
        source->playOnAwake = false;
        noise = o->AddComponent<RandomBackgroundNoise>();
        noise->backgroundNoises = Clips("noise", 3, 1.0);
        for (size_t i = 0; i < places.size(); ++i) {
            SceneObject* origin = Make("origin" + std::to_string(i));
            origin->GetTransform().SetPosition(places[i]);
            noise->soundOrigins.push_back(&origin->GetTransform());
        }
    }
    void StepFor(double seconds) { StepFrames(static_cast<int>(std::lround(seconds * 64)), kExactDt); }
};

TEST_F(BackgroundNoise, FirstNoiseAfterTheInitialWaitThenEachOneAfterThePreviousEndsPlusADelay) {
    StepFor(400);
    std::vector<double> starts = StartTimes("noise");
    // Even the slowest draw gives more: a first wait of 30 s and then gaps of 16 s fit 24 starts
    // into 400 s.
    ASSERT_GE(starts.size(), 20u) << Events().Dump();
    EXPECT_GE(starts[0], 10.0);
    EXPECT_LE(starts[0], 30.0 + kExactDt);
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        // A whole 1 s clip plus a drawn 5..15 s of silence, rounded up to a frame.
        double gap = starts[i] - starts[i - 1];
        // The extremes show both that no gap leaves the 6 to 16 s range and that the draws come
        // near both ends of it.
        shortest = std::min(shortest, gap), longest = std::max(longest, gap);
    }
    EXPECT_GE(shortest, 6.0);
    EXPECT_LE(longest, 16.0 + kExactDt);
    EXPECT_LT(shortest, 8.0) << "delays spread over their range";
    EXPECT_GT(longest, 14.0);
    const std::vector<std::string> started = StartedClips("noise");
    const std::set<std::string> heard(started.begin(), started.end());
    EXPECT_EQ(heard.size(), 3u) << "every noise of the list comes up";
}

TEST_F(BackgroundNoise, EachNoiseComesFromOneOfTheOriginsAndTheSourceStaysThere) {
    // With both delays fixed at 1 s a noise starts every 2 s, about 128 frames, well inside the
    // 400-frame limit of each wait.
    noise->initialDelayMin = noise->initialDelayMax = 1;
    noise->minDelay = noise->maxDelay = 1;
    std::set<int> used;
    for (int n = 0; n < 15; ++n) {
        const int before = static_cast<int>(StartedClips().size());
        ASSERT_TRUE(StepUntil([&] { return static_cast<int>(StartedClips().size()) > before; }, 400, kExactDt));
        const glm::vec3 at = source->GetTransform().Position();
        int which = -1;
        for (size_t i = 0; i < places.size(); ++i)
            if (glm::length(at - places[i]) < 1e-5f) which = static_cast<int>(i);
        // Stays at -1 unless the source is exactly at one of the origins, so a position in between
        // fails here.
        ASSERT_GE(which, 0) << "played from " << at.x << " " << at.y << " " << at.z;
        used.insert(which);
        EXPECT_EQ(Events().Last(SoundEventKind::Started)->oneShot, false) << "the source's own clip";
    }
    EXPECT_EQ(used.size(), places.size());
}

TEST_F(BackgroundNoise, AnEmptyListKeepsTestingEveryFrame) {
    noise->initialDelayMin = noise->initialDelayMax = 2;
    auto clips = noise->backgroundNoises;
    noise->backgroundNoises.clear();
    // Goes well past the 2 s initial wait, so the routine is by now checking the list and no
    // longer waiting.
    StepFor(10);
    EXPECT_TRUE(StartedClips().empty());
    noise->backgroundNoises = clips;
    // Two frames are enough only because no new delay is drawn when the list fills up.
    StepFrames(2, kExactDt);
    EXPECT_EQ(StartedClips().size(), 1u) << "found on the next frame's test";

    // Without origins nothing may play either; 40 s is longer than the longest possible gap of 16
    // s.
    noise->soundOrigins.clear();
    StepFor(40);
    EXPECT_EQ(StartedClips().size(), 1u);
}

TEST_F(BackgroundNoise, TheWaitsStandStillWithTime) {
    noise->initialDelayMin = noise->initialDelayMax = 5;
    // Uses up 4 of the 5 s. The 20 s with time stopped add nothing, and the last 1.1 s complete
    // the wait.
    StepFor(4);
    Time::SetTimeScale(0);
    StepFor(20);
    EXPECT_TRUE(StartedClips().empty());
    Time::SetTimeScale(1);
    StepFor(1.1);
    EXPECT_EQ(StartedClips().size(), 1u);
}

} // namespace
} // namespace locura::test
