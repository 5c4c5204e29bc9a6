/*
 * Checks the device backend from two sides: what happens when the device cannot be opened, and
 * what is really heard when it can. The loopback tests step the audio system by a frame, render
 * 0.1 s of output into a shared buffer and judge it by the RMS of each channel. Changes to a
 * source therefore show only after the next Listen(), and some need a second one, because the
 * first may still hold the tail of the old state.
 */
#include "engine/audio/OpenALBackend.h"
#include "tests/engine/audio/AudioFixture.h"

#include <gtest/gtest.h>

namespace locura::test {
namespace {

using OpenALBackendTest = AudioTest;

TEST_F(OpenALBackendTest, DeviceThatDoesNotOpenFallsBackToTheVirtualBackendWithOneWarning) {
    Audio::SetOutput(AudioOutput::Device);
    Audio::SetDeviceName("Locura test device that is not there");
    AudioSource* source = MakeSource("Radio", SineClip("tone", 0.5));
    source->Play();
    EXPECT_EQ(Sound().Backend().Name(), "virtual");
    // Both counts are one, so the single audio warning is the one saying that the device did not
    // open.
    EXPECT_EQ(log.Count(LogLevel::Warn, "Audio: "), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "did not open"), 1) << log.Dump();

    // The fallback keeps time exactly like any backend.
    StepSeconds(0.5);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "tone"), 1);
}

class OpenALLoopback : public OpenALLoopbackTest {
protected:
    /// The next 0.1 s of the device's output, after one frame has passed for the audio system.
    void Listen() {
        StepFrames(1);
        device->RenderSamples(buffer.data(), 4410);
    }
};

TEST_F(OpenALLoopback, PlaysPausesAndStopsOnTheDevice) {
    EXPECT_EQ(Sound().Backend().Name(), "openal");
    Listen();
    EXPECT_EQ(StereoRms(buffer, 0), 0.0) << "nothing plays yet";

    AudioSource* source = MakeSource("Radio", SineClip("tone", 5.0));
    source->Play();
    Listen();
    // Kept as the reference level for the checks on balance and on half volume further down.
    double heard = StereoRms(buffer, 0);
    EXPECT_GT(heard, 0.1);
    EXPECT_NEAR(StereoRms(buffer, 1), heard, heard * 0.05) << "a centred 2D source sounds on both sides";

    source->Pause();
    Listen();
    Listen();  // the device may still be finishing the last period
    EXPECT_LT(StereoRms(buffer, 0), 1e-3);

    source->UnPause();
    Listen();
    EXPECT_GT(StereoRms(buffer, 0), 0.1);

    source->panStereo = 1;
    Listen();
    Listen();
    EXPECT_LT(StereoRms(buffer, 0), StereoRms(buffer, 1) * 0.2) << "panned right";

    source->volume = 0.5f;
    source->panStereo = 0;
    Listen();
    Listen();
    // Half the volume should give half the RMS, within a tenth of that. Centring the pan again in
    // the same step makes the left channel comparable with the reference.
    EXPECT_NEAR(StereoRms(buffer, 0), heard * 0.5, heard * 0.05);

    source->Stop();
    Listen();
    Listen();
    EXPECT_LT(StereoRms(buffer, 0), 1e-3);
}

TEST_F(OpenALLoopback, SwitchingBackendsKeepsVoicesGoing) {
    AudioSource* source = MakeSource("Rain", SineClip("rain", 1.0), true);
    source->Play();
    Listen();
    EXPECT_GT(StereoRms(buffer, 0), 0.1);

    TempFolder out;
    std::string error;
    // Writing to a file replaces the backend while the voice is sounding, which is the switch
    // under test.
    ASSERT_TRUE(Sound().WriteTo(out / "rain.wav", error)) << error;
    EXPECT_EQ(Sound().Backend().Name(), "virtual");
    EXPECT_TRUE(source->IsPlaying());
    // Twice the clip's length, so the source is still playing only if its looping also survived
    // the switch.
    StepSeconds(2.0);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped), 0);
}

} // namespace
} // namespace locura::test
