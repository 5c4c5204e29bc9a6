// Holding all sound at once while the window is away: voice clocks stand still, nothing ends,
// sources keep their own paused state and read as playing, and the device is silent until
// it resumes.
#include "engine/audio/OpenALBackend.h"
#include "tests/engine/audio/AudioFixture.h"

#include <gtest/gtest.h>

namespace locura::test {
namespace {

using DevicePause = AudioTest;

// The numbers run against a 1 s clip: half of it is used up before the hold, and the 2 s away
// would outlast the remaining half if the voice clock ran on.
TEST_F(DevicePause, ClocksStandStillAndNothingEndsWhileAway) {
    AudioSource* breath = MakeSource("breath", SineClip("breath", 1.0));
    breath->Play();
    StepSeconds(0.5);
    const float before = breath->PlaybackTime();

    Sound().SetDevicePaused(true);
    StepSeconds(2.0);  // longer than what is left of the clip
    EXPECT_TRUE(breath->IsPlaying()) << "a held sound still counts as playing for the game";
    EXPECT_FLOAT_EQ(breath->PlaybackTime(), before);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended), 0);
    EXPECT_EQ(Events().Count(SoundEventKind::Paused), 0) << "no source was paused one by one";

    Sound().SetDevicePaused(false);
    StepSeconds(0.3);
    // Only the 0.3 s after the return counts, so the clock should read about 0.8 s. Had the time
    // away been caught up in one go, the clip would be over by now.
    EXPECT_NEAR(breath->PlaybackTime(), before + 0.3, 0.02);
    // This brings the total to about 1.1 s, past the clip's end, so the single Ended event arrives
    // now and not during the hold.
    StepSeconds(0.3);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "breath"), 1);
}

TEST_F(DevicePause, SourcesKeepTheirOwnPausedStateThroughIt) {
    AudioSource* heldByGame = MakeSource("heldByGame", SineClip("a", 3.0));
    AudioSource* playing = MakeSource("playing", SineClip("b", 3.0));
    heldByGame->Play();
    playing->Play();
    StepFrames(2);
    // Paused before the device is, so the return has to tell this pause apart from the hold laid
    // over it.
    heldByGame->Pause();

    Sound().SetDevicePaused(true);
    AudioSource* startedAway = MakeSource("startedAway", SineClip("c", 3.0));
    startedAway->Play();
    StepFrames(10);
    Sound().SetDevicePaused(false);
    StepFrames(2);

    EXPECT_FALSE(heldByGame->IsPlaying()) << "paused by the game, still paused on return";
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_TRUE(startedAway->IsPlaying());
    // Two frames at 60 per second give about 0.033 s. Counting the ten frames spent away would
    // give 0.2 s, far outside the tolerance.
    EXPECT_NEAR(startedAway->PlaybackTime(), 2.0 / 60.0, 1e-3) << "it begins on return";
    EXPECT_EQ(Events().Count(SoundEventKind::Resumed), 0);
}

TEST_F(DevicePause, RepeatedCallsChangeNothingAndAreSaidOncePerChange) {
    // Starting unpaused, the sequence changes state at the first, third and fifth values: paused,
    // resumed, paused. That is why two pause lines and one resume line are expected below.
    for (bool paused : {true, true, false, false, true}) Sound().SetDevicePaused(paused);
    EXPECT_TRUE(Sound().DevicePaused());
    EXPECT_EQ(log.Count(LogLevel::Info, "Audio: sound paused"), 2);
    EXPECT_EQ(log.Count(LogLevel::Info, "Audio: sound resumed"), 1);
}

class DevicePauseOnOpenAL : public OpenALLoopbackTest {
protected:
    /// RMS of the left channel over the next 0.1 s, after a frame and one period to settle.
    double Listen() {
        StepFrames(1);
        // This block is only for settling: the second render writes over it in the same buffer, so
        // the RMS is taken from the later 0.1 s alone.
        device->RenderSamples(buffer.data(), 4410);
        device->RenderSamples(buffer.data(), 4410);
        return StereoRms(buffer, 0);
    }
};

TEST_F(DevicePauseOnOpenAL, TheDeviceFallsSilentAndGoesOnWhereItWas) {
    AudioSource* rain = MakeSource("rain", SineClip("rain", 5.0), true);
    AudioSource* radio = MakeSource("radio", SineClip("radio", 5.0));
    rain->Play();
    radio->Play();
    EXPECT_GT(Listen(), 0.1);
    // The radio's own pause goes in before the device's, and nothing later undoes it.
    radio->Pause();

    Sound().SetDevicePaused(true);
    EXPECT_LT(Listen(), 1e-3);
    AudioSource* scream = MakeSource("scream", SineClip("scream", 5.0));
    scream->Play();
    EXPECT_LT(Listen(), 1e-3) << "a sound started while away waits for the return";

    Sound().SetDevicePaused(false);
    const double back = Listen();
    EXPECT_GT(back, 0.1);
    // With the rain and the scream stopped, the radio is the only source that could still be
    // heard. Its 5 s clip has not run out after so few short renders, so silence here means it is
    // still paused.
    rain->Stop();
    scream->Stop();
    EXPECT_LT(Listen(), 1e-3) << "the game's own pause of the radio held through the return";
}

} // namespace
} // namespace locura::test
