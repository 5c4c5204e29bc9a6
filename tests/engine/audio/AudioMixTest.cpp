/*
 * Checks what a listener would hear: level, pan, pitch and timing. The AudioMix tests mostly play
 * a sine through a source, step the world while the mix goes to a WAV file, then read the file
 * back and measure RMS or frequency in time windows. Placement, distance gain and VoiceMixer are
 * also called directly, without a world. Expected levels are the RMS of the plain sine times the
 * gain under test, and the windows stay clear of the moments where something changes.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace locura::test {
namespace {

// The RMS of a sine is its amplitude divided by the square root of 2, here about 0.3536. It
// matches the default amplitude of SineClip and SineSamples, so the two have to change together.
constexpr double kSineRms = 0.5 / std::numbers::sqrt2;  // amplitude 0.5

class AudioMix : public AudioTest {
protected:
    TempFolder out;
    // Numbers the recordings of one test, so a test that records once per case gets mix0.wav,
    // mix1.wav and so on instead of writing over a file.
    int files = 0;

    /// Starts a fresh output file and returns its path.
    std::string Record() {
        std::string path = out / ("mix" + std::to_string(files++) + ".wav");
        std::string error;
        // ASSERT_TRUE would not compile here, because it returns without a value and this function
        // returns a string.
        EXPECT_TRUE(Audio::SetOutputFile(path, &error)) << error;
        return path;
    }
};

TEST_F(AudioMix, WavOutputCoversRealTimeAndHoldsThePlayedSine) {
    // Recording starts before the first step, so file time matches the run: silence to 0.5 s, the
    // tone from 0.5 to 1.5 s, then silence to 2.0 s.
    std::string path = Record();
    EXPECT_EQ(Sound().Backend().Name(), "virtual");
    StepSeconds(0.5);
    AudioSource* source = MakeSource("Radio", SineClip("tone", 1.0));
    source->Play();
    StepSeconds(1.5);

    // The header is kept current, so the file reads back while the run goes on.
    SoundFile wav = ReadSound(path);
    EXPECT_EQ(wav.info.samplerate, 44100);
    EXPECT_EQ(wav.info.channels, 2);
    EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Two seconds of steps should give about 88200 frames. One frame of slack allows for rounding.
    EXPECT_NEAR(static_cast<double>(wav.Frames()), Time::RealTime() * 44100, 1.0);
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_LT(wav.Rms(ch, 0.0, 0.49), 1e-4) << "silence before the tone";
        // The window leaves out 0.02 s at each end of the tone, so a start or end that is slightly
        // off does not lower the level.
        EXPECT_NEAR(wav.Rms(ch, 0.52, 1.48), kSineRms, 0.005);
        EXPECT_NEAR(wav.Frequency(ch, 0.52, 1.48), 440, 1.0);
        EXPECT_LT(wav.Rms(ch, 1.51, 2.0), 1e-4) << "silence after it ended";
    }
}

// A caller that passes a string gets the reason there, and a caller that passes none gets it in
// the log. The count of 1 at the end also shows that the first call did not log.
TEST_F(AudioMix, OutputFileThatCannotBeMadeIsReported) {
    std::string error;
    EXPECT_FALSE(Audio::SetOutputFile(out / "no/such/folder/run.wav", &error));
    EXPECT_NE(error.find("no/such/folder/run.wav"), std::string::npos) << error;
    EXPECT_TRUE(Audio::OutputFile().empty());
    EXPECT_FALSE(Audio::SetOutputFile(out / "no/such/folder/run.wav"));
    EXPECT_EQ(log.Count(LogLevel::Error, "no/such/folder/run.wav"), 1) << log.Dump();
}

// The heard frequency is 440 times the pitch, whatever the clip's own rate. The 48000 Hz clip at
// pitch 1.5 has to advance 48000 / 44100 * 1.5, about 1.63 clip frames per output frame, to be
// heard at 660 Hz.
TEST_F(AudioMix, PitchAndClipRateAreResampled) {
    const struct {
        int clipRate;
        float pitch;
        double heard;
    } cases[] = {{44100, 1.0f, 440}, {44100, 2.0f, 880}, {44100, 0.5f, 220}, {22050, 1.0f, 440}, {48000, 1.5f, 660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz clip at pitch " << c.pitch);
        std::string path = Record();
        AudioSource* source = MakeSource("Radio", SineClip("tone", 2.0, 440, c.clipRate));
        source->pitch = c.pitch;
        source->Play();
        StepSeconds(0.5);
        // The clip is longer than the part played, so without this the source would sound on into
        // the next case's file.
        world.DestroyNow(&source->Object());
        SoundFile wav = ReadSound(path);
        EXPECT_NEAR(wav.Frequency(0, 0.05, 0.45), c.heard, 1.5);
        EXPECT_NEAR(wav.Rms(0, 0.05, 0.45), kSineRms, 0.01);
    }
}

// The factor is master times group times source volume, or 0 when the group or the source is
// muted. The second case gives 0.5 * 0.5 * 1 = 0.25.
TEST_F(AudioMix, GroupAndSourceVolumesScaleTheMix) {
    const struct {
        const char* group;  // nullptr: straight to Master
        float master, groupVolume, sourceVolume;
        bool groupMuted, sourceMuted;
        double factor;
    } cases[] = {
        {"SFX", 1, 0.5f, 1, false, false, 0.5},
        {"Music", 0.5f, 0.5f, 1, false, false, 0.25},
        {"Music", 1, 1, 0.5f, false, false, 0.5},
        {nullptr, 0.25f, 0.0f, 1, false, false, 0.25},  // the other group's volume does not reach it
        {"SFX", 1, 1, 1, true, false, 0.0},
        {"Music", 1, 1, 1, false, true, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.group ? c.group : "Master") << " factor " << c.factor);
        // Groups are class-wide, so a volume or mute set by the previous case would still apply.
        AudioMixerGroup::ResetAll();
        AudioMixerGroup::Master().SetVolume(c.master);
        // The case without a group sets SFX to volume 0 but does not route the source through it,
        // so only the master's 0.25 may count.
        AudioMixerGroup& group = *AudioMixerGroup::Find(c.group ? c.group : "SFX");
        group.SetVolume(c.groupVolume);
        group.SetMuted(c.groupMuted);
        std::string path = Record();
        AudioSource* source = MakeSource("Radio", SineClip("tone", 1.0));
        source->output = c.group ? &group : nullptr;
        source->volume = c.sourceVolume;
        source->mute = c.sourceMuted;
        source->Play();
        StepSeconds(0.3);
        EXPECT_TRUE(source->IsPlaying()) << "muted sources keep playing";
        world.DestroyNow(&source->Object());
        EXPECT_NEAR(ReadSound(path).Rms(0, 0.05, 0.25), kSineRms * c.factor, 0.004);
    }
}

// In 3D the gain is the minimum distance over the distance, with the distance held between minimum
// and maximum: 1000 is held at 10 and gives 0.1. The blend moves gain and pan between their 2D and
// 3D values, so at distance 4 and blend 0.5 the gain is halfway from 1 to 0.25, 0.625, and the pan
// is 0.5. On the listener itself there is no direction to take, and the pan must come out as 0.
TEST(AudioSpatial, PlacesSourcesByDistancePanAndBlend) {
    const ListenerPose origin;
    // A pose is a position and a right vector. The source at x 12 is 2 away on the side opposite
    // to that vector, hence gain 0.5 and pan -1.
    const ListenerPose turned{{10, 0, 0}, {-1, 0, 0}};  // facing -Z: its right is world -X
    const struct {
        const char* what;
        glm::vec3 position;
        float blend, panStereo, minDistance, maxDistance;
        ListenerPose listener;
        float gain, pan;
    } cases[] = {
        {"2D ignores position", {5, 0, 0}, 0, 0, 1, 500, origin, 1, 0},
        {"2D pan", {5, 0, 0}, 0, -0.5f, 1, 500, origin, 1, -0.5f},
        {"ahead at min distance", {0, 0, 1}, 1, 0, 1, 500, origin, 1, 0},
        {"inside min distance", {0, 0, 1.5f}, 1, 0, 2, 500, origin, 1, 0},
        {"ahead at 4", {0, 0, 4}, 1, 0, 1, 500, origin, 0.25f, 0},
        {"right", {3, 0, 0}, 1, 0, 1, 500, origin, 1.0f / 3, 1},
        {"left", {-2, 0, 0}, 1, 0, 1, 500, origin, 0.5f, -1},
        {"held at max distance", {0, 0, 1000}, 1, 0, 1, 10, origin, 0.1f, 0},
        {"half blend", {4, 0, 0}, 0.5f, 0, 1, 500, origin, 0.625f, 0.5f},
        {"listener turned round", {12, 0, 0}, 1, 0, 1, 500, turned, 0.5f, -1},
        {"on the listener", {0, 0, 0}, 1, 0, 1, 500, origin, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GainPan p = PlaceSource(c.position, c.blend, c.panStereo, {AudioRolloffMode::Logarithmic, c.minDistance, c.maxDistance},
                                c.listener);
        EXPECT_NEAR(p.gain, c.gain, 1e-5);
        EXPECT_NEAR(p.pan, c.pan, 1e-5);
    }
}

// Logarithmic gain is min / distance, so 2 / 10 = 0.2, and it stays at 2 / 20 = 0.1 beyond the
// maximum. Linear gain is (max - distance) / (max - min), so (20 - 11) / 18 = 0.5, and it reaches
// 0 at the maximum. A maximum below the minimum leaves no range to fade over, so the gain drops
// from 1 to 0 at once.
TEST(AudioSpatial, DistanceGainByRolloffMode) {
    using enum AudioRolloffMode;
    const struct {
        const char* what;
        DistanceModel model;
        float distance, gain;
    } cases[] = {
        {"logarithmic inside min", {Logarithmic, 2, 20}, 1, 1},
        {"logarithmic halfway", {Logarithmic, 2, 20}, 10, 0.2f},
        {"logarithmic held beyond max", {Logarithmic, 2, 20}, 400, 0.1f},
        {"linear inside min", {Linear, 2, 20}, 1.5f, 1},
        {"linear at min", {Linear, 2, 20}, 2, 1},
        {"linear halfway", {Linear, 2, 20}, 11, 0.5f},
        {"linear just short of max", {Linear, 2, 20}, 19.1f, 0.05f},
        {"linear silent at max", {Linear, 2, 20}, 20, 0},
        {"linear silent beyond max", {Linear, 2, 20}, 400, 0},
        {"linear max below min: full inside, silent outside", {Linear, 5, 3}, 4, 1},
        {"linear max below min, beyond", {Linear, 5, 3}, 5.5f, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(DistanceGain(c.distance, c.model), c.gain, 1e-5) << c.what;
}

TEST_F(AudioMix, ALinearSourceFadesToSilenceAtItsMaxDistance) {
    std::string path = Record();
    Make("Camera")->AddComponent<AudioListener>();
    AudioSource* radio = MakeSource("Radio", SineClip("static", 5.0));
    radio->spatialBlend = 1;
    radio->rolloffMode = AudioRolloffMode::Linear;
    radio->minDistance = 1;
    radio->maxDistance = 21;
    // The run lasts 3 s in all, and looping makes sure that silence at the far steps comes from
    // distance and not from the clip's end.
    radio->loop = true;
    radio->Play();
    // Straight ahead, so both ears hear the same; every half second a step further away.
    const float distances[] = {1, 6, 11, 16, 21, 40};
    for (float d : distances) {
        radio->GetTransform().SetPosition({0, 0, d});
        StepSeconds(0.5);
    }
    SoundFile wav = ReadSound(path);
    for (size_t i = 0; i < std::size(distances); ++i) {
        // The distances give 1, 0.75, 0.5, 0.25 and 0. At 40 the formula would go negative, so it
        // is held at 0.
        const double expected = kSineRms * std::max(0.0, (21.0 - distances[i]) / 20.0);
        // Each window covers the middle 0.4 s of its half second; the third runs from 1.05 to 1.45
        // s.
        const double from = 0.5 * static_cast<double>(i) + 0.05;
        EXPECT_NEAR(wav.Rms(0, from, from + 0.4), expected, 0.004) << "at " << distances[i];
    }
    // Spans the last two steps. The limit is far below one 16-bit step of about 3e-5, so even a
    // faint steady remainder would fail.
    EXPECT_LT(wav.Rms(0, 2.05, 2.95), 1e-6) << "silent from the max distance on";
}

// The voice has to be placed anew as either object moves, not just when it starts. Fully to one
// side, the other channel is silent; on the listener's front-to-back axis the pan is 0 and both
// channels carry the same level.
TEST_F(AudioMix, PositionalSourceFollowsTheListenerAndItsOwnObject) {
    std::string path = Record();
    SceneObject* camera = Make("Camera");
    camera->AddComponent<AudioListener>();
    AudioSource* source = MakeSource("Ghost", SineClip("moan", 5.0));
    source->spatialBlend = 1;
    source->GetTransform().SetPosition({2, 0, 0});
    source->Play();
    StepSeconds(0.5);  // on the right, at twice the minimum distance
    camera->GetTransform().SetEulerAngles({0, 180, 0});
    StepSeconds(0.5);  // the listener turned round: now on the left
    source->GetTransform().SetPosition({0, 0, -4});
    StepSeconds(0.5);  // straight behind, at four times the minimum distance

    SoundFile wav = ReadSound(path);
    EXPECT_LT(wav.Rms(0, 0.05, 0.45), 1e-4);
    EXPECT_NEAR(wav.Rms(1, 0.05, 0.45), kSineRms * 0.5, 0.004);
    EXPECT_NEAR(wav.Rms(0, 0.55, 0.95), kSineRms * 0.5, 0.004);
    EXPECT_LT(wav.Rms(1, 0.55, 0.95), 1e-4);
    EXPECT_NEAR(wav.Rms(0, 1.05, 1.45), kSineRms * 0.25, 0.004);
    EXPECT_NEAR(wav.Rms(1, 1.05, 1.45), kSineRms * 0.25, 0.004);
}

// Listeners queue in the order they became active, and the one at the front hears. Switching one
// off takes it out of the queue, and switching it on again puts it at the back.
TEST_F(AudioMix, TheFirstActiveListenerHears) {
    EXPECT_EQ(Sound().Listener().position, glm::vec3(0)) << "no listener: the origin";
    SceneObject* first = Make("Camera");
    first->GetTransform().SetPosition({1, 2, 3});
    first->AddComponent<AudioListener>();
    SceneObject* second = Make("Spare camera");
    second->GetTransform().SetPosition({-5, 0, 0});
    second->AddComponent<AudioListener>();
    EXPECT_EQ(Sound().Listener().position, glm::vec3(1, 2, 3));
    EXPECT_EQ(log.Count(LogLevel::Warn, "2 audio listeners are active; the one on Camera hears"), 1) << log.Dump();

    first->SetActive(false);
    EXPECT_EQ(Sound().Listener().position, glm::vec3(-5, 0, 0));
    first->SetActive(true);
    EXPECT_EQ(Sound().Listener().position, glm::vec3(-5, 0, 0)) << "back at the end of the line";
    // Two listeners are active again by now, but the warning must not be repeated.
    EXPECT_EQ(log.Count(LogLevel::Warn, "audio listeners are active"), 1) << "said once";
}

TEST(VoiceMixer, StereoClipKeepsItsChannelsAndPanTurnsOneDown) {
    const int rate = VoiceMixer::kDefaultRate;
    std::vector<float> left = SineSamples(440, 0.1, rate), stereo;
    for (float s : left) {
        stereo.push_back(s);
        stereo.push_back(0.0f);
    }
    AudioVoice voice;
    // The clip has the mixer's own rate, so one output frame uses exactly one clip frame and the
    // sample checks at the end can compare by index.
    voice.clip = AudioClip::FromSamples("left-only", stereo, 2, rate);
    VoiceMixer mixer;
    std::vector<float> outBuf(2 * 2205);

    mixer.Mix(std::span(&voice, 1), outBuf.data(), 2205);
    EXPECT_NEAR(StereoRms(outBuf, 0), kSineRms, 0.005);
    EXPECT_EQ(StereoRms(outBuf, 1), 0.0);

    voice.pan = 1;  // hard right: the left channel goes quiet
    mixer.Mix(std::span(&voice, 1), outBuf.data(), 2205);
    // The buffer still held the tone from the call before, so an exact 0 also shows that Mix
    // overwrites it instead of adding to it.
    EXPECT_EQ(StereoRms(outBuf, 0), 0.0);

    voice.pan = 0;
    voice.paused = true;
    mixer.Mix(std::span(&voice, 1), outBuf.data(), 2205);
    EXPECT_EQ(StereoRms(outBuf, 0), 0.0) << "paused voices make no sound";

    // Past the end a voice falls silent, or wraps to the start when it loops.
    voice.paused = false;
    // Starts 1000 frames before the end, so output frame 1500 falls 500 frames past it: silence
    // without loop, and clip frame 500 with it.
    voice.position = static_cast<double>(voice.clip->Frames() - 1000);
    mixer.Mix(std::span(&voice, 1), outBuf.data(), 2205);
    EXPECT_EQ(outBuf[2 * 1500], 0.0f);
    voice.loop = true;
    mixer.Mix(std::span(&voice, 1), outBuf.data(), 2205);
    EXPECT_NEAR(outBuf[2 * 1500], left[500], 1e-6);
}

} // namespace
} // namespace locura::test
