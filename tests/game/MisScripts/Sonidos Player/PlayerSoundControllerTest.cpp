/*
 * Checks which clip a player's sound component starts, and when, as madness, death, damage and the
 * game clock change. A test sets `locuraActual` or calls the component, steps the world in frames
 * of 1/64 s, and then reads back the starts and ends that the sound fixture recorded. The
 * component shuffles its clip lists on its first frame, so lists are filled before the first
 * `Step` and the expected order is read after it.
 */
#include "game/MisScripts/Sonidos Player/PlayerSoundController.h"

#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"
#include "tests/game/MisScripts/SoundFixture.h"

#include <algorithm>
#include <map>

namespace locura::test {
namespace {

// Sums of this frame time are exact: clip lengths and delays land on whole frames.
constexpr float kExactDt = 1.0f / 64;

/// A player whose madness stays where a test puts it, with one short clip per band name:
/// breath0..2 (1 s), madness0..2 and strong0..2 (2 s each).
class PlayerVoice : public SoundFixture {
protected:
    SceneObject* player = nullptr;
    AudioSource* source = nullptr;
    LocuraSystem* locura = nullptr;
    PlayerSoundController* voice = nullptr;

    // The base set-up runs first because it clears the clip cache and seeds the random numbers;
    // the clips made below must come after that. No frame is stepped here, so each test can still
    // change fields or lists before the first frame shuffles them.
    void SetUp() override {
        SoundFixture::SetUp();
        player = Make("Player");
        source = player->AddComponent<AudioSource>();
        locura = player->AddComponent<LocuraSystem>();
        locura->locuraIntervalo = 1e9f;  // no rise by itself
        voice = player->AddComponent<PlayerSoundController>();
        voice->locuraSystem = locura;
        voice->breathingSounds = Clips("breath", 3, 1.0);
        voice->locuraSounds = Clips("madness", 3, 2.0);
        voice->locuraSoundsFuertes = Clips("strong", 3, 2.0);
        voice->audioDamage = SineClip("damage", 0.5);
        voice->risaMuerte = SineClip("risa", 3.0);
        voice->frioMuerte = SineClip("frio", 3.0);
    }
    void Step(int frames) { StepFrames(frames, kExactDt); }
    // Seconds become whole frames of 1/64 s, so 0.25 s is 16 frames and 1.5 s is 96.
    void StepFor(double seconds) { StepFrames(static_cast<int>(std::lround(seconds * 64)), kExactDt); }
};

struct BandCase {
    float madness;
    const char* band;
    // GoogleTest finds this by its name and prints a failing case as "madness at 50" instead of
    // raw bytes.
    friend void PrintTo(const BandCase& c, std::ostream* os) { *os << c.band << " at " << c.madness; }
};

class PlayerVoiceBands : public PlayerVoice, public ::testing::WithParamInterface<BandCase> {};

// Exactly one start is expected on the first frame, so neither a second band nor an opening delay
// may slip in. Clip names begin with their band's name, which lets the check hold whichever clip
// the shuffle put first.
TEST_P(PlayerVoiceBands, TheFirstFramePlaysTheBandOfTheCurrentMadnessAtOnce) {
    locura->locuraActual = GetParam().madness;
    Step(1);
    std::vector<std::string> started = StartedClips();
    ASSERT_EQ(started.size(), 1u) << Events().Dump();
    EXPECT_TRUE(started[0].starts_with(GetParam().band)) << started[0];
    EXPECT_TRUE(Events().First(SoundEventKind::Started)->oneShot);
}

// The values sit on both sides of each border: 49.9 still breathes while 50 is already madness,
// and 79.9 is madness while 80 is strong.
INSTANTIATE_TEST_SUITE_P(Table, PlayerVoiceBands,
                         ::testing::Values(BandCase{0, "breath"}, BandCase{49.9f, "breath"}, BandCase{50, "madness"},
                                           BandCase{79.9f, "madness"}, BandCase{80, "strong"}, BandCase{99.9f, "strong"}));

TEST_F(PlayerVoice, MadnessClipsFollowBackToBackInTheShuffledOrderAndStartOver) {
    locura->locuraActual = 60;
    Step(1);
    // The order is shuffled once, on the first frame: every clip once, then the same order again.
    std::vector<AudioClipPtr> order = voice->locuraSounds;
    // The first clip starts at 1/64 s and the others 2 s apart, so 11 more seconds hold the starts
    // at 0, 2, 4, 6, 8 and 10 s after it. The seventh would come at 12 s.
    StepFor(11);
    std::vector<std::string> started = StartedClips("madness");
    ASSERT_EQ(started.size(), 6u) << Events().Dump();
    for (size_t i = 0; i < started.size(); ++i) EXPECT_EQ(started[i], order[i % 3]->Name()) << i;
    std::vector<double> times = StartTimes("madness");
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], kExactDt + 2.0 * i, 1e-9) << "no gap, no overlap";
    EXPECT_TRUE(StartedClips("breath").empty());
}

TEST_F(PlayerVoice, BreathingPausesBetweenTheDelaysAndWalksItsClipsInOrder) {
    // The range is set before the first frame, because the first breath is played then and the
    // pause after it is drawn from these limits.
    voice->minDelay = 2;
    voice->maxDelay = 5;
    Step(1);
    std::vector<AudioClipPtr> order = voice->breathingSounds;
    StepFor(40);
    std::vector<double> times = StartTimes("breath");
    // Nine starts make eight gaps, which fit into the 40 s when they average 5 s or less.
    ASSERT_GE(times.size(), 9u);
    // Both begin outside the possible range, so the first gap replaces them.
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        double gap = times[i] - times[i - 1];
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    // A gap is the drawn delay rounded up to the next frame.
    EXPECT_GE(shortest, 2.0);
    EXPECT_LE(longest, 5.0 + kExactDt);
    EXPECT_LT(shortest, 3.0) << "the delays spread over the whole range";
    EXPECT_GT(longest, 4.0) << "the delays spread over the whole range";
    std::vector<std::string> started = StartedClips("breath");
    for (size_t i = 0; i < started.size(); ++i) EXPECT_EQ(started[i], order[i % 3]->Name()) << i;
}

// Follows two bands in turn to show that each has its own index and its own next time. Switching
// away from a band neither resets its place in the list nor stops its schedule from running on.
TEST_F(PlayerVoice, EachBandKeepsItsOwnPlaceAndPlaysAtOnceWhenEnteredAgainLate) {
    locura->locuraActual = 60;
    Step(1);   // madness clip 1 of 3 (2 s)
    locura->locuraActual = 90;
    Step(1);   // strong clip 1 of 3 at once: its band's next time is still 0
    locura->locuraActual = 60;
    // The first madness clip began at 1/64 s, so the band is due again at 2 + 1/64 s. This wait
    // ends a little after 1 s, before that time; the next one ends a little after 2.5 s, past it
    // but well before a third clip is due at 4 s.
    StepFor(1);
    EXPECT_EQ(StartedClips("madness").size(), 1u) << "its clip has not ended yet";
    StepFor(1.5);
    EXPECT_EQ(StartedClips("madness").size(), 2u);
    EXPECT_EQ(StartedClips("madness")[1], voice->locuraSounds[1]->Name()) << "it went on from its own index";
    locura->locuraActual = 90;
    Step(1);
    EXPECT_EQ(StartedClips("strong").size(), 2u) << "its next time has long passed";
    // Each index names the clip to play next: both bands have started clips 0 and 1, so both stand
    // at 2.
    EXPECT_EQ(voice->locuraFuerteSoundIndex, 2);
    EXPECT_EQ(voice->locuraSoundIndex, 2);
}

TEST_F(PlayerVoice, TheShuffleTakesEveryOrderAboutEquallyOften) {
    std::map<std::string, int> seen;
    const int runs = 600;
    for (int run = 0; run < runs; ++run) {
        // A different but fixed seed for each run, 100 to 699, varies the shuffles while keeping
        // the counts the same each time the test is run.
        Random::Seed(static_cast<uint64_t>(run) + 100);
        SceneObject* o = Make("shuffled");
        o->AddComponent<AudioSource>();
        auto* v = o->AddComponent<PlayerSoundController>();
        v->breathingSounds = Clips("b", 3, 0.1);
        // One frame is enough, since the shuffle happens on the component's first frame.
        Step(1);
        std::string order;
        // The joined names identify the order, for example "b0b2b1".
        for (const AudioClipPtr& clip : v->breathingSounds) order += clip->Name();
        ++seen[order];
        // Removed before the next run, so that earlier objects do not keep stepping beside the new
        // one.
        world.DestroyNow(o);
    }
    ASSERT_EQ(seen.size(), 6u) << "every one of the six orders of three clips appears";
    for (const auto& [order, count] : seen) {
        // An even spread gives 600 / 6 = 100 runs for each order; counts from 61 to 139 are
        // accepted.
        EXPECT_GT(count, runs / 6 - 40) << order;
        EXPECT_LT(count, runs / 6 + 40) << order;
    }
}

TEST_F(PlayerVoice, SilentOnceDeadWhileTheDeathLoopPlaysOnPastItsLength) {
    locura->locuraActual = 60;
    Step(1);
    locura->IncrementarLocura(100);  // the madness death starts the laugh
    // Counted after the death call, so a start made by that call is already included and only
    // later ones would change the number.
    const int before = static_cast<int>(StartedClips().size());
    StepFor(10);
    EXPECT_EQ(static_cast<int>(StartedClips().size()), before) << "no band plays after death";
    EXPECT_EQ(source->clip, voice->risaMuerte);
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->IsPlaying()) << "three times its length later it still loops";
    // A looping clip wraps round without an end event; one here would mean that the laugh had
    // stopped.
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "risa"), 0);
}

TEST_F(PlayerVoice, TheColdDeathSoundIsAnnouncedAndLoops) {
    ReadContext ctx;
    std::string err;
    // The method is called by its registered name rather than directly, so the test also covers
    // its registration.
    ASSERT_TRUE(TypeRegistry::Call(voice, *voice->Type(), "PlayFrioMuerte", nullptr, ctx, err)) << err;
    ASSERT_EQ(log.Count(" Llamando a frio muerte"), 1);
    // The search text leaves out the blank, but the comparison is with the whole logged text, so
    // losing the blank fails here.
    EXPECT_EQ(log.First("Llamando a frio muerte")->text, " Llamando a frio muerte") << "with its leading blank";
    const SoundEvent* cold = Events().Last(SoundEventKind::Started, "frio");
    ASSERT_NE(cold, nullptr);
    EXPECT_TRUE(cold->loop);
    EXPECT_FALSE(cold->oneShot);
}

// The 0.5 s clip is requested twice at once and again halfway through, and only the first request
// may start it. Once the clip has run out and the flag has cleared, a new request must start it
// again.
TEST_F(PlayerVoice, TheDamageSoundNeverOverlapsItselfAndClearsAfterItsLength) {
    Step(1);
    voice->PlayDamageSound();
    voice->PlayDamageSound();
    EXPECT_TRUE(voice->isTakingDamage);
    StepFor(0.25);
    voice->PlayDamageSound();
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "damage"), 1);
    // Together with the 0.25 s above this makes the clip's full 32 frames, plus two spare frames
    // for the end to be noticed and the flag to clear.
    StepFor(0.25 + 2 * kExactDt);
    EXPECT_FALSE(voice->isTakingDamage);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "damage"), 1) << "the clip ended by itself";
    voice->PlayDamageSound();
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "damage"), 2);
}

TEST_F(PlayerVoice, WhileTimeStandsStillNoNewClipIsDueButSoundsGoOnInRealTime) {
    locura->locuraActual = 60;
    Step(1);
    Time::SetTimeScale(0);
    StepFor(5);
    EXPECT_EQ(StartedClips("madness").size(), 1u) << "the schedule runs on the game clock";
    EXPECT_EQ(Events().Count(SoundEventKind::Ended), 1) << "the 2 s clip ended in real time";
    Time::SetTimeScale(1);
    // The game clock stood still at 1/64 s, where the first clip began. The next is due 2 s later
    // on that clock, which the last of these 128 frames reaches exactly; a frame time with
    // rounding errors could miss it.
    StepFor(2);
    EXPECT_EQ(StartedClips("madness").size(), 2u);
}

// Silences the bands one after another without resetting anything, so one check at the end covers
// all three stages.
TEST_F(PlayerVoice, EmptyBandsAndAMissingMeterPlayNothing) {
    voice->breathingSounds.clear();
    Step(1);
    locura->locuraActual = 60;
    voice->locuraSounds.clear();
    Step(10);
    voice->locuraSystem = nullptr;
    // The strong clips are still in place and the madness is in their range, so it is the cleared
    // reference that keeps this band silent.
    locura->locuraActual = 90;
    Step(10);
    EXPECT_TRUE(StartedClips().empty()) << Events().Dump();
}

} // namespace
} // namespace locura::test
