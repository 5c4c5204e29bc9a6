/*
 * Plays small JSON timelines against a scene of three objects and checks what each track does,
 * when it does it and what is left behind once playback is over. The tests parse a text or name a
 * content file, hand it to the player, step frames, and then read the ghost's active state, the
 * door's animator and probe, and the recorded sound events. A counter fed by the player's stopped
 * event tells how many playbacks came to an end. Parsing fails when a named audio clip is not on
 * disk, so the content folder has to be filled first.
 */
#include "engine/media/TimelinePlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "tests/engine/anim/AnimFixture.h"

namespace locura::test {
namespace {

// Holds the scene that kCinematic acts on. The door is targeted by its file id while the ghost and
// the radio are targeted by object name, so both ways of finding a target are used.
class TimelineTest : public AnimTest {
protected:
    SceneObject* door = nullptr;
    SceneObject* ghost = nullptr;
    SceneObject* radio = nullptr;
    AnimProbe* probe = nullptr;
    TimelinePlayer* player = nullptr;
    int stops = 0;

    void SetUp() override {
        AnimTest::SetUp();
        // The timeline cache is static and outlives a test, so it is emptied here and again in
        // TearDown; otherwise a timeline loaded by one test could still be there in the next.
        Timeline::ClearCache();
        // Has to come after the base SetUp, which provides contentDir, and before anything parses
        // kCinematic, because a timeline naming a clip that does not exist is refused.
        WriteTone(contentDir / "audio/knock.wav");
        door = Make("Puerta");
        // The object is named "Puerta", so a track with the target "door" can only reach it
        // through this id.
        door->SetFileId("door");
        probe = door->AddComponent<AnimProbe>();
        // One parameter of each kind an animation key can set: trigger, bool, float and int. The
        // names must match those in kCinematic.
        MakeAnimator(ControllerJson(R"({ "name": "Open", "type": "trigger" }, { "name": "Locked", "type": "bool" },
                                       { "name": "Speed", "type": "float" }, { "name": "Count", "type": "int" })",
                                    R"({ "name": "Idle" })", ""),
                     door);
        ghost = Make("Fantasma");
        // Starts inactive: this is the state that "revert" has to bring back.
        ghost->SetActive(false);
        radio = Make("Radio");
        // The source must not start by itself, so that a sound counted by Started() comes from the
        // timeline's audio key.
        radio->AddComponent<AudioSource>()->playOnAwake = false;
        player = Make("Cinematica")->AddComponent<TimelinePlayer>();
        player->stopped.AddListener(*player, [this] { ++stops; });
    }
    void TearDown() override {
        Timeline::ClearCache();
        AnimTest::TearDown();
    }
    // Writes 2205 samples at 22050 Hz, a tenth of a second of constant level. A failed ASSERT
    // leaves only this helper, not the SetUp that called it.
    static void WriteTone(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::vector<float> samples(2205, 0.25f);
        std::string error;
        WavWriter wav;
        ASSERT_TRUE(wav.Open(path.string(), 22050, 1, error)) << error;
        wav.Write(samples.data(), static_cast<long>(samples.size()));
        wav.Close();
    }
    // Returns null and fills `error` when the text is refused. The file name passed here is only a
    // label for messages; clip paths are looked up under contentDir.
    std::shared_ptr<const Timeline> Parse(const std::string& text, std::string& error) {
        return Timeline::Parse(Json::parse(text), contentDir.string(), "cine.timeline.json", error);
    }
    // Gives the player a parsed timeline directly, without going through its asset path. If
    // parsing fails the ASSERT ends only this helper, and the calling test runs on with whatever
    // timeline the player had before.
    void Use(const std::string& text) {
        std::string error;
        auto timeline = Parse(text, error);
        ASSERT_TRUE(timeline) << error;
        player->SetTimeline(timeline);
    }
    // Counts from the start of the recording, so the number grows over a test and does not fall
    // when a sound ends. The clip goes by its bare name, without folder or extension.
    int Started(std::string_view clip) { return AudioSystem::Of(world).Events().Count(SoundEventKind::Started, clip); }
};

// The animation track and the first call track list their keys out of time order. The tests expect
// Ping (0.5) before Add 4 (1.0), so playback has to follow the times and not the order in the
// text.
const char* kCinematic = R"({ "format": "locura-timeline/1", "duration": 2, "tracks": [
    { "type": "activation", "target": "Fantasma", "start": 0.5, "end": 1.25, "after": "revert" },
    { "type": "animation", "target": "door", "keys": [
        { "time": 0.25, "bool": "Locked", "value": true }, { "time": 0, "trigger": "Open" },
        { "time": 0.75, "float": "Speed", "value": 0.5 }, { "time": 1.0, "int": "Count", "value": 3 } ] },
    { "type": "audio", "target": "Radio", "keys": [ { "time": 1.5, "clip": "audio/knock.wav", "volume": 0.5 } ] },
    { "type": "call", "target": "door", "component": "AnimProbe", "keys": [
        { "time": 1.0, "call": "Add", "arg": 4 }, { "time": 0.5, "call": "Ping" } ] },
    { "type": "call", "target": "Radio", "keys": [ { "time": 1.75, "call": "Deactivate" } ] }
] })";

TEST_F(TimelineTest, TracksActOnTheirObjectsAtTheirTimes) {
    Use(kCinematic);
    Enter();
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Duration(), 2.0);
    Animator* animator = door->GetComponent<Animator>();
    EXPECT_FALSE(ghost->ActiveSelf());

    // What should be true once the player's time has reached `time`. The calls and knocks are
    // totals since the start of playback.
    struct Moment {
        double time;
        bool ghostActive;
        bool locked;
        float speed;
        std::vector<std::string> calls;
        int knocks;
        bool radioActive;
    };
    // A key counts as reached on the frame that lands exactly on its time: Ping is there at 0.5
    // and the knock at 1.5. The end of an activation is exclusive, so the ghost, on from 0.5 to
    // 1.25, is already off in the 1.25 row. Speed still reads 0 at 0.5 because its key is at 0.75.
    const Moment moments[] = {
        {0.25, false, true, 0.0f, {}, 0, true},
        {0.5, true, true, 0.0f, {"Ping"}, 0, true},
        {1.0, true, true, 0.5f, {"Ping", "Add 4"}, 0, true},
        {1.25, false, true, 0.5f, {"Ping", "Add 4"}, 0, true},
        {1.5, false, true, 0.5f, {"Ping", "Add 4"}, 1, true},
        {1.75, false, true, 0.5f, {"Ping", "Add 4"}, 1, false},
    };
    // Steps one frame at a time until the moment is reached; the 1e-9 keeps a rounding error from
    // costing an extra frame. The frame length has to divide a quarter of a second for the exact
    // comparison of times to hold. A player that stopped short of the moment would keep this loop
    // running.
    for (const Moment& m : moments) {
        while (player->Time() < m.time - 1e-9) Play(1);
        EXPECT_DOUBLE_EQ(player->Time(), m.time);
        EXPECT_EQ(ghost->ActiveSelf(), m.ghostActive) << m.time;
        EXPECT_EQ(animator->GetBool("Locked"), m.locked) << m.time;
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), m.speed) << m.time;
        EXPECT_EQ(probe->calls, m.calls) << m.time;
        EXPECT_EQ(Started("knock"), m.knocks) << m.time;
        EXPECT_EQ(radio->ActiveSelf(), m.radioActive) << m.time;
    }
    EXPECT_EQ(animator->GetInteger("Count"), 3);
    EXPECT_EQ(stops, 0);
    // Four frames must cover the last quarter second, from 1.75 to the duration of 2.
    Play(4);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(stops, 1);
    Play(10);
    EXPECT_EQ(stops, 1) << "fires once";
}

TEST_F(TimelineTest, StoppedFiresOnceWhetherItEndsOrIsStopped) {
    Use(kCinematic);
    player->Play();
    // Ten frames have to land between 0.5 and 1.0: late enough for the ghost and Ping, too early
    // for Add 4. Changing the frame length or the key times breaks the counts below.
    Play(10);
    EXPECT_TRUE(ghost->ActiveSelf());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(ghost->ActiveSelf()) << "\"revert\" puts the ghost back as it was";
    EXPECT_EQ(probe->calls.size(), 1u);
    player->Stop();
    Play(40);
    EXPECT_EQ(stops, 1) << "stopping a stopped timeline says nothing";
    EXPECT_EQ(probe->calls.size(), 1u) << "and plays nothing more";

    player->Play();
    Play(8);
    EXPECT_EQ(probe->calls.size(), 2u) << "keys fire again on a new playback";
    player->Play();  // a restart ends the pass it interrupts
    EXPECT_EQ(stops, 2);
    Play(40);
    EXPECT_EQ(stops, 3);
}

// The activation ends at 2 but the timeline at 1, so the track is still holding the ghost on when
// playback finishes. That makes the end of playback, not the end of the track, the moment at which
// "after" is applied.
TEST_F(TimelineTest, WhatEachTrackLeavesBehind) {
    struct Case {
        const char* after;
        bool startsActive;
        bool endsActive;
    };
    for (const Case& c : {Case{"leave", false, true}, Case{"revert", false, false}, Case{"inactive", true, false},
                          Case{"active", true, true}, Case{"revert", true, true}}) {
        // Set before Play, since this is the state "revert" returns to: off goes back to off, and
        // on goes back to on.
        ghost->SetActive(c.startsActive);
        Use(std::string(R"({ "format": "locura-timeline/1", "duration": 1, "tracks": [
            { "type": "activation", "target": "Fantasma", "start": 0, "end": 2, "after": ")") + c.after + "\" } ] }");
        player->Play();
        // A start of 0 takes effect inside Play, before a frame has passed.
        EXPECT_TRUE(ghost->ActiveSelf());
        Play(20);
        EXPECT_EQ(ghost->ActiveSelf(), c.endsActive) << c.after << " from " << c.startsActive;
    }
}

// Four tracks fail in four ways: no such object, no Animator, no such component, no such
// operation. Each is dropped by itself, and the fifth must still play.
TEST_F(TimelineTest, ATrackWhoseTargetIsMissingIsLeftOutWithOneWarning) {
    Use(R"({ "format": "locura-timeline/1", "duration": 1, "tracks": [
        { "type": "activation", "target": "Nadie", "start": 0, "end": 1 },
        { "type": "animation", "target": "Radio", "keys": [ { "time": 0, "trigger": "Open" } ] },
        { "type": "call", "target": "Radio", "component": "AnimProbe", "keys": [ { "time": 0, "call": "Ping" } ] },
        { "type": "call", "target": "door", "component": "AnimProbe", "keys": [ { "time": 0, "call": "NoSuchOp" } ] },
        { "type": "call", "target": "door", "component": "AnimProbe", "keys": [ { "time": 0.5, "call": "Ping" } ] }
    ] })");
    player->Play();
    // Runs well past the start, so a warning repeated on each frame would push the counts below
    // above 1.
    Play(20);
    EXPECT_EQ(log.Count(LogLevel::Warn, "\"Nadie\": no such object"), 1) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Warn, "has no Animator"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "has no AnimProbe"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "NoSuchOp"), 1);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"}) << "the good track still plays";
    EXPECT_EQ(stops, 1);
}

TEST_F(TimelineTest, FaultyTimelinesDoNotLoadAndSayWhere) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Each text holds one listed fault and `says` is a piece of the message it must give. All of
    // them leave out "format", and that must not hide the fault being tested. An unknown field
    // such as "loop", or one that does not belong to the track type, is an error rather than being
    // ignored.
    const Case cases[] = {
        {R"({ "duration": 1, "tracks": [ { "type": "film", "target": "a" } ] })", "track 0: \"type\" is \"film\""},
        {R"({ "duration": 1, "tracks": [ { "type": "activation", "target": "a", "start": 2, "end": 1 } ] })", "before"},
        {R"({ "duration": 1, "tracks": [ { "type": "activation", "start": 0, "end": 1 } ] })", "target"},
        {R"({ "duration": -1, "tracks": [] })", "negative"},
        {R"({ "duration": 1, "tracks": [], "loop": true })", "loop"},
        {R"({ "duration": 1, "tracks": [ { "type": "animation", "target": "a", "keys": [ { "time": 0, "trigger": "T", "value": 1 } ] } ] })", "no \"value\""},
        {R"({ "duration": 1, "tracks": [ { "type": "animation", "target": "a", "keys": [ { "time": 0 } ] } ] })", "exactly one"},
        {R"({ "duration": 1, "tracks": [ { "type": "audio", "target": "a", "keys": [ { "time": 0, "clip": "audio/none.wav" } ] } ] })", "audio/none.wav"},
        {R"({ "duration": 1, "tracks": [ { "type": "call", "target": "a", "keys": [ { "time": 0 } ] } ] })", "call"},
        {R"({ "duration": 1, "tracks": [ { "type": "audio", "target": "a", "component": "X", "keys": [] } ] })", "component"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Parse(c.text, error), nullptr) << c.text;
        EXPECT_NE(error.find("cine.timeline.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n" << error;
    }
}

TEST_F(TimelineTest, TheAssetLoadsFromTheContentFolderAndAMissingOneIsAnError) {
    std::filesystem::create_directories(contentDir / "timelines");
    WriteContent("timelines/cine.timeline.json", kCinematic);
    player->timeline.path = "timelines/cine.timeline.json";
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    // Nothing is due yet: the earliest call is Ping at 0.5.
    EXPECT_EQ(probe->calls.size(), 0u);
    Play(10);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});

    TimelinePlayer* other = Make("Otra")->AddComponent<TimelinePlayer>();
    other->timeline.path = "timelines/none.timeline.json";
    other->Play();
    // The second attempt fails as well, but the error must be logged just once for both.
    other->Play();
    EXPECT_FALSE(other->IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error, "timelines/none.timeline.json"), 1) << log.Dump();
}

} // namespace
} // namespace locura::test
