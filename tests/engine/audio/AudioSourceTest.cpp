/*
 * Follows the voices of an AudioSource through play, pause, stop, loop, one-shots and switching on
 * and off. A typical test makes a source with a short sine clip, steps the world, and then checks
 * the source itself, the voice list of the AudioSystem and the recorded events. Sound runs on real
 * time, so the expected moments follow from clip length, pitch and the time stepped. The last test
 * drives the same component through the type registry and a staged scene.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "tests/engine/audio/AudioFixture.h"

#include <gtest/gtest.h>

namespace locura::test {
namespace {

/// Plays its source on its first frame, as game code does, and notes the real time of the
/// first frame at which the source no longer plays.
struct PlayOnStart : Component {
    // Has to be set before the first frame, because OnStart uses it without a check.
    AudioSource* source = nullptr;
    double startedAt = -1;
    // Negative until the source has been found silent, which is also how the test knows when to
    // stop stepping.
    double silentAt = -1;
    void OnStart() override {
        source->Play();
        startedAt = Time::RealTime();
    }
    void OnFrame() override {
        // The first test keeps later frames from overwriting the moment the sound ended.
        if (silentAt < 0 && !source->IsPlaying()) silentAt = Time::RealTime();
    }
};

using AudioSourcePlayback = AudioTest;

// A clip is heard for its length divided by the pitch: 0.5 s at pitch 2 lasts 0.25 s. The end is
// measured twice, by a component polling the source each frame and by the recorded event, and both
// must agree with that.
TEST_F(AudioSourcePlayback, ClipEndsAfterItsLengthDividedByPitch) {
    const struct {
        float pitch;
        double heardFor;
    } cases[] = {{1.0f, 0.5}, {2.0f, 0.25}, {0.5f, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        // Every case uses the clip name beep, so a leftover event from the case before would be
        // found first.
        Events().Clear();
        AudioSource* source = MakeSource("Radio", SineClip("beep", 0.5));
        source->pitch = c.pitch;
        auto* player = source->Object().AddComponent<PlayOnStart>();
        // OnStart does not run until the first frame is stepped, so setting the source after
        // adding the component is early enough.
        player->source = source;
        // The limit makes a clip that never ends fail the test instead of hanging it.
        ASSERT_TRUE(StepUntil([&] { return player->silentAt >= 0; }, 200));

        EXPECT_NEAR(player->silentAt - player->startedAt, c.heardFor, 1e-4);
        const SoundEvent* ended = Events().First(SoundEventKind::Ended, "beep");
        ASSERT_TRUE(ended) << Events().Dump();
        EXPECT_NEAR(ended->realTime - player->startedAt, c.heardFor, 1e-4);
        EXPECT_EQ(Events().Count(SoundEventKind::Stopped), 0) << "it ended by itself";
        world.DestroyNow(&source->Object());
    }
}

// The game itself never reads the record, so nothing is kept unless asked for: a long game's
// memory stays flat however many sounds it plays.
TEST_F(AudioSourcePlayback, EventsAreRecordedOnlyWhenAskedFor) {
    AudioSource* source = MakeSource("Radio", SineClip("blip", 0.05));
    // Its destructor switches recording back on however the test body is left.
    struct RecordAgainAtTheEnd {
        ~RecordAgainAtTheEnd() { Audio::SetRecordEvents(true); }
    } restore;
    Audio::SetRecordEvents(false);
    // Each round is a full start and end: 0.05 s is three frames of 1/60 s, and six are stepped.
    for (int i = 0; i < 20; ++i) {
        source->Play();
        StepFrames(6);
    }
    EXPECT_TRUE(Events().Events().empty()) << Events().Dump();
    Audio::SetRecordEvents(true);
    source->Play();
    StepFrames(6);
    // Exactly one, so the twenty sounds played while recording was off are not added afterwards.
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "blip"), 1);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "blip"), 1);
}

TEST_F(AudioSourcePlayback, LoopingClipWrapsUntilLoopIsSwitchedOff) {
    AudioSource* source = MakeSource("Rain", SineClip("rain", 0.5), true);
    source->Play();
    // Two full passes of 0.5 s and 0.25 s of the third.
    StepSeconds(1.25);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackTime(), 0.25, 1e-3);
    // Wrapping round to the start is not an end and records nothing.
    EXPECT_EQ(Events().Count(SoundEventKind::Ended), 0);

    // The pass under way finishes, then it ends.
    source->loop = false;
    // The pass has 0.25 s left, which is fifteen frames of 1/60 s: after fourteen it still sounds,
    // and the next one ends it.
    StepFrames(14);
    EXPECT_TRUE(source->IsPlaying());
    StepFrames(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "rain"), 1);
}

TEST_F(AudioSourcePlayback, PauseHoldsTheClockAndUnPauseGoesOn) {
    AudioSource* source = MakeSource("Door", SineClip("creak", 1.0));
    source->Play();
    StepSeconds(0.25);
    source->Pause();
    // A paused source counts as not playing, so IsPlaying alone cannot tell paused from finished;
    // the playback time still holds its place.
    EXPECT_FALSE(source->IsPlaying());
    // Longer than the 0.75 s left in the clip, so it would have ended here if the clock had gone
    // on.
    StepSeconds(2.0);
    EXPECT_NEAR(source->PlaybackTime(), 0.25, 1e-3);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended), 0);

    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    StepSeconds(0.5);
    EXPECT_NEAR(source->PlaybackTime(), 0.75, 1e-3);
    // 0.25 s before the pause and 0.75 s after it make up the full second, so the clip ends on
    // this step.
    StepSeconds(0.25);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Events().Count(SoundEventKind::Paused), 1);
    EXPECT_EQ(Events().Count(SoundEventKind::Resumed), 1);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended), 1);
}

TEST_F(AudioSourcePlayback, StopSilencesAndRestartsFromZero) {
    AudioSource* source = MakeSource("Door", SineClip("creak", 1.0));
    source->Stop();  // nothing plays: nothing to record
    EXPECT_TRUE(Events().Events().empty());

    source->Play();
    StepSeconds(0.4);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // Stop forgets the position, unlike Pause.
    EXPECT_EQ(source->PlaybackTime(), 0.0f);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "creak"), 1);

    // Play on a playing source starts over: the old voice is stopped, never two at once.
    source->Play();
    StepSeconds(0.5);
    source->Play();
    EXPECT_NEAR(source->PlaybackTime(), 0.0, 1e-9);
    EXPECT_EQ(Sound().Voices().size(), 1u);
    // Three calls to Play, and two voices cut short: one by Stop and one by the last Play.
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "creak"), 3);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "creak"), 2);
}

// Only the voice of the source's own clip is moved. The tape goes from 0.75 to 1.0 s and ends,
// while the hiss has reached 0.25 of its 0.5 s; had it been moved too, it would be over as well.
TEST_F(AudioSourcePlayback, SettingTimeMovesTheClipOnly) {
    AudioSource* source = MakeSource("Tape", SineClip("tape", 1.0));
    source->SetPlaybackTime(0.5f);  // nothing plays: nothing to move
    EXPECT_EQ(source->PlaybackTime(), 0.0f);

    source->Play();
    source->PlayOneShot(SineClip("hiss", 0.5));
    source->SetPlaybackTime(0.75f);
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.75f);
    StepSeconds(0.25);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "tape"), 1);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "hiss"), 0) << "the one-shot keeps its own place";

    source->Play();
    source->SetPlaybackTime(5.0f);  // past the end: held at the end, over at the next step
    // The requested 5 s is held at the clip's length of 1 s, and the end is recorded by the next
    // step, not by the call itself.
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 1.0f);
    StepFrames(1);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "tape"), 2);
}

TEST_F(AudioSourcePlayback, OneShotsOverlapAndStopEndsThemAll) {
    AudioSource* source = MakeSource("Player", SineClip("music", 5.0), true);
    auto step = SineClip("step", 0.3);
    auto thud = SineClip("thud", 1.0);
    source->Play();
    source->PlayOneShot(step, 0.5f);
    StepSeconds(0.1);
    source->PlayOneShot(step);
    source->PlayOneShot(thud);
    // The music, two overlapping steps and the thud.
    EXPECT_EQ(Sound().Voices().size(), 4u);

    // Play() restarts the clip but leaves one-shots alone.
    source->Play();
    // The count is unchanged because the old music voice goes as the new one comes.
    EXPECT_EQ(Sound().Voices().size(), 4u);

    // Now at 0.45 s: the steps began at 0 and 0.1 s and ended at 0.3 and 0.4 s, while the thud
    // goes on until 1.1 s and is left for Stop to cut.
    StepSeconds(0.35);  // both steps have run out by themselves
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "step"), 2);
    EXPECT_TRUE(source->IsPlaying());

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Sound().Voices().empty());
    const SoundEvent* stoppedThud = Events().Last(SoundEventKind::Stopped, "thud");
    ASSERT_TRUE(stoppedThud);
    EXPECT_TRUE(stoppedThud->oneShot);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "music"), 2);  // by Play(), then by Stop()

    const SoundEvent* quiet = Events().First(SoundEventKind::Started, "step");
    ASSERT_TRUE(quiet);
    // The scale passed to PlayOneShot is multiplied into the volume, and the source's own volume
    // is 1 here.
    EXPECT_FLOAT_EQ(quiet->volume, 0.5f);
    EXPECT_FALSE(quiet->loop) << "one-shots never loop, even on a looping source";
}

// Voices of several sources share one list in the AudioSystem, so each call on a source must pick
// out its own. After a is stopped, the clip and the one-shot of b remain.
TEST_F(AudioSourcePlayback, OnlyTheSourceOwnVoicesAreTouched) {
    AudioSource* a = MakeSource("A", SineClip("a", 2.0));
    AudioSource* b = MakeSource("B", SineClip("b", 2.0));
    a->Play();
    b->Play();
    b->PlayOneShot(SineClip("b-shot", 2.0));
    a->Pause();
    EXPECT_TRUE(b->IsPlaying());
    a->UnPause();
    a->Stop();
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(Sound().Voices().size(), 2u);
}

TEST_F(AudioSourcePlayback, SoundKeepsRealTimeWhileTimeScaleIsZero) {
    Time::SetTimeScale(0);
    AudioSource* source = MakeSource("Pause menu", SineClip("click", 0.5));
    source->Play();
    StepSeconds(0.25);
    EXPECT_NEAR(source->PlaybackTime(), 0.25, 1e-3);
    StepSeconds(0.25);
    EXPECT_FALSE(source->IsPlaying());
    // The game clock has not moved at all, although half a second of real time has played the
    // whole clip.
    EXPECT_EQ(Time::Clock(), 0.0);
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "click"), 1);
}

// The three ways of switching a source off must behave alike, including through a parent object.
TEST_F(AudioSourcePlayback, SwitchingOffStopsAndSwitchingOnPlaysOnAwake) {
    enum class How { DeactivateObject, DeactivateParent, DisableComponent };
    for (How how : {How::DeactivateObject, How::DeactivateParent, How::DisableComponent}) {
        SCOPED_TRACE(static_cast<int>(how));
        Events().Clear();
        SceneObject* parent = Make("Room");
        AudioSource* source = MakeSource("Hum", SineClip("hum", 1.0), true);
        source->Object().SetParent(parent);
        source->Play();
        source->PlayOneShot(SineClip("knock", 1.0));
        StepSeconds(0.5);

        // Applies the same switch both ways for the case at hand, so the checks below can be
        // shared.
        auto setOn = [&](bool on) {
            if (how == How::DeactivateObject) source->Object().SetActive(on);
            else if (how == How::DeactivateParent) parent->SetActive(on);
            else source->SetEnabled(on);
        };
        setOn(false);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(Events().Count(SoundEventKind::Stopped), 2) << "the clip and the one-shot";
        StepSeconds(0.5);

        setOn(true);  // playOnAwake: the clip starts over
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(source->PlaybackTime(), 0.0f);
        // One start from Play and one from switching on. The one-shot below has just its first
        // start, as switching on does not bring it back.
        EXPECT_EQ(Events().Count(SoundEventKind::Started, "hum"), 2);
        EXPECT_EQ(Events().Count(SoundEventKind::Started, "knock"), 1);

        // With this off, the same switching off and on must leave the source silent.
        source->playOnAwake = false;
        setOn(false);
        setOn(true);
        EXPECT_FALSE(source->IsPlaying());
        world.DestroyNow(parent);
        EXPECT_TRUE(Sound().Voices().empty());
    }
}

// Both refused calls would warn, but the log holds the message once. Neither leaves a voice
// behind.
TEST_F(AudioSourcePlayback, PlayingAnInactiveSourceWarnsOnceAndDoesNothing) {
    AudioSource* source = MakeSource("Hidden", SineClip("whisper", 1.0));
    source->Object().SetActive(false);
    source->Play();
    source->PlayOneShot(SineClip("whisper", 1.0));
    EXPECT_TRUE(Sound().Voices().empty());
    EXPECT_EQ(log.Count(LogLevel::Warn, "AudioSource on Hidden: cannot play while disabled or inactive"), 1)
        << log.Dump();

    source->Object().SetActive(true);  // playOnAwake
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourcePlayback, EventsCarryClipSourceVolumePitchLoopGroupAndTime) {
    AudioSource* source = MakeSource("Player", SineClip("breath", 0.5), true);
    source->volume = 0.75f;
    source->pitch = 1.5f;
    source->output = AudioMixerGroup::Find("SFX");
    StepFrames(3);
    // Read after a few frames, so the time in the event is compared with something other than the
    // start of the run. No step comes between this and Play, so the two must be equal exactly.
    double playedAt = Time::RealTime();
    source->Play();
    // At pitch 1.5 one pass lasts about 0.33 s, so the clip is still in its first pass when it is
    // stopped.
    StepSeconds(0.1);
    source->Stop();

    auto trail = Events().OfClip("breath");
    ASSERT_EQ(trail.size(), 2u) << Events().Dump();
    const SoundEvent& started = trail[0];
    EXPECT_EQ(started.kind, SoundEventKind::Started);
    EXPECT_EQ(started.source, "Player");
    EXPECT_EQ(started.group, "SFX");
    EXPECT_FLOAT_EQ(started.volume, 0.75f);
    EXPECT_FLOAT_EQ(started.pitch, 1.5f);
    EXPECT_TRUE(started.loop);
    EXPECT_FALSE(started.oneShot);
    EXPECT_DOUBLE_EQ(started.realTime, playedAt);
    EXPECT_EQ(trail[1].kind, SoundEventKind::Stopped);
    EXPECT_DOUBLE_EQ(trail[1].realTime, Time::RealTime());
    // The voice number ties a stop to the start it belongs to, which the clip name could not do
    // when a clip is played twice at once.
    EXPECT_EQ(trail[1].voice, started.voice);
}

TEST_F(AudioSourcePlayback, EventLinesGoToTheLogWhenAsked) {
    Audio::SetLogEvents(true);
    AudioSource* source = MakeSource("Player", SineClip("laugh", 0.2), true);
    source->Play();
    // No output is set, so the group reads Master, and the loop mark is there because the source
    // loops.
    EXPECT_TRUE(log.Contains("Sound started: laugh on Player (volume 1, pitch 1, Master, loop)")) << log.Dump();
}

// Fields are set on staged objects, which stay silent until CommitScene makes them live. Because
// the fields are complete by then, the play on awake already uses the volume, pitch, loop and
// group from the data.
TEST_F(AudioSourcePlayback, SceneDataSetsFieldsAndPlaysOnAwake) {
    TempFolder content;
    std::filesystem::create_directories(content.path / "audio");
    ASSERT_TRUE(WriteSound(content / "audio/drone.wav", SineSamples(220, 1.0, 44100), 1, 44100));
    ASSERT_TRUE(WriteSound(content / "audio/hit.wav", SineSamples(220, 0.2, 44100), 1, 44100));
    // Fields go in through the registry on staged objects, as the scene loader sets them; the
    // sources sound when the scene goes live.
    const TypeInfo* type = TypeRegistry::Find("AudioSource");
    ASSERT_TRUE(type);
    ReadContext ctx;
    ctx.contentDir = content.path.string();
    std::string error;
    auto staging = world.NewStagingScene("Room");
    // A failed ASSERT in here returns from this lambda only, and the test goes on with the next
    // object.
    auto stage = [&](const std::string& name, const Json& fields) {
        SceneObject* object = world.CreateStagedObject(*staging, name);
        Component* source = TypeRegistry::AddTo(*object, *type);
        ASSERT_TRUE(source);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            ASSERT_TRUE(TypeRegistry::SetField(source, *type, it.key(), it.value(), ctx, error)) << it.key() << ": " << error;
    };
    stage("drone", Json::parse(R"({ "clip": { "asset": "audio/drone.wav" }, "loop": true, "volume": 0.5,
        "pitch": 0.8, "spatialBlend": 1, "minDistance": 2, "maxDistance": 20, "output": "Music" })"));
    stage("quiet", Json::parse(R"({ "clip": { "asset": "audio/drone.wav" }, "playOnAwake": false })"));
    EXPECT_TRUE(Events().Events().empty()) << "nothing sounds before the scene is live";
    world.CommitScene(std::move(staging), LoadMode::Single);

    const SoundEvent* started = Events().First(SoundEventKind::Started, "drone");
    ASSERT_TRUE(started) << Events().Dump();
    // Both objects use the same clip, so the count is taken over all starts: just the one from the
    // object drone.
    EXPECT_EQ(Events().Count(SoundEventKind::Started), 1) << "playOnAwake false stays silent";
    EXPECT_EQ(started->source, "drone");
    EXPECT_EQ(started->group, "Music");
    EXPECT_FLOAT_EQ(started->volume, 0.5f);
    EXPECT_FLOAT_EQ(started->pitch, 0.8f);
    EXPECT_TRUE(started->loop);

    // Fields and operations through the registry, the way scripts and event lists reach them.
    SceneObject* quiet = world.FindByName("quiet");
    ASSERT_TRUE(quiet);
    Component* source = quiet->GetComponent<AudioSource>();
    // The argument has the same form as a clip field and is resolved against the content folder in
    // ctx.
    Json arg = {{"asset", "audio/hit.wav"}};
    ASSERT_TRUE(TypeRegistry::Call(source, *type, "PlayOneShot", &arg, ctx, error)) << error;
    Json playing;
    ASSERT_TRUE(TypeRegistry::GetField(source, *type, "isPlaying", playing, error)) << error;
    // The source's own clip never started, so a one-shot alone is enough to count as playing.
    EXPECT_EQ(playing, Json(true));
    ASSERT_TRUE(TypeRegistry::Call(source, *type, "Stop", nullptr, ctx, error)) << error;
    EXPECT_FALSE(quiet->GetComponent<AudioSource>()->IsPlaying());
    // A group name has to match an existing group, as Music did above; an unknown one is refused
    // and named in the error.
    EXPECT_FALSE(TypeRegistry::SetField(source, *type, "output", Json("Voices"), ctx, error));
    EXPECT_NE(error.find("unknown mixer group \"Voices\""), std::string::npos) << error;
}

} // namespace
} // namespace locura::test
