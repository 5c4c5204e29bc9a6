/*
 * Builds a manager with a four-entry sound table in two staged scenes, loads the first one, and
 * then plays and stops entries by name. Results are read from the audio sources on the manager's
 * object, from the recorded sound events and from the log. The scene change at the end of one test
 * shows that a manager belongs to its scene and that the next scene supplies another. A separate
 * parameterised suite feeds JSON text to Codec<Sound>, and the last test writes an entry out and
 * reads it back.
 */
#include "game/MisScripts/Escena/Managers/AudioSceneManager.h"

#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "tests/game/MisScripts/SoundFixture.h"

namespace locura::test {
namespace {

class NamedSounds : public SoundFixture {
protected:
    // Not owned here: it belongs to the Room scene. Once Cellar has been loaded, the tests compare
    // only its address and call the new instance instead.
    AudioSceneManager* manager = nullptr;

    void SetUp() override {
        SoundFixture::SetUp();
        // The group has to exist before a scene is built, because the builder below looks it up by
        // name.
        AudioMixerGroup::Add("SFX");
        auto table = [](World& w, Scene& s) {
            // The fields are filled in after AddComponent, yet the sources are expected to match
            // them, so the manager must not set itself up before the builder is done with the
            // staged object.
            auto* m = w.CreateStagedObject(s, "Sonidos")->AddComponent<AudioSceneManager>();
            m->mixerGroup = AudioMixerGroup::Find("SFX");
            // The name "llave" stands at index 0 and again at index 2, and "lluvia" at index 1 is
            // the one looping entry. Several tests rely on these positions.
            m->sounds = {Entry("llave", 1.0), Entry("lluvia", 0.5, true), Entry("llave", 2.0), Entry("puerta", 1.0)};
            // The duplicate gets a clip with another name, so that StartedClips can tell which of
            // the two entries played.
            m->sounds[2].clip = SineClip("llave_otra", 2.0);
        };
        AddScene("Room", table);
        AddScene("Cellar", table);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Room"));
        manager = AudioSceneManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    // Volume, pitch and both variances keep the defaults of Sound, which the spread test depends
    // on.
    static Sound Entry(const std::string& name, double seconds, bool loop = false) {
        Sound s;
        s.name = name;
        s.clip = SineClip(name, seconds);
        s.loop = loop;
        return s;
    }
};

TEST_F(NamedSounds, EveryEntryGetsItsOwnSourceWhenTheManagerIsCreated) {
    std::vector<AudioSource*> sources = manager->Object().GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 4u);
    for (size_t i = 0; i < sources.size(); ++i) {
        // Sources are expected in table order, so index i means the same entry in both lists.
        EXPECT_EQ(manager->sounds[i].source.Get(), sources[i]) << i;
        EXPECT_EQ(sources[i]->clip, manager->sounds[i].clip) << i;
        EXPECT_EQ(sources[i]->loop, manager->sounds[i].loop) << i;
        EXPECT_EQ(sources[i]->output, AudioMixerGroup::Find("SFX")) << i;
        EXPECT_FALSE(sources[i]->IsPlaying()) << "nothing plays before it is asked for";
    }
    for (int i = 0; i < 20; ++i) manager->Play("puerta");
    EXPECT_EQ(manager->Object().GetComponents<AudioSource>().size(), 4u) << "plays reuse the sources";
}

TEST_F(NamedSounds, WithTheDefaultsEachPlayVariesVolumeAndPitchWithinTheirSpread) {
    // The starting values lie outside the expected ranges, so the first play replaces all four of
    // them.
    float lowVolume = 9, highVolume = 0, lowPitch = 9, highPitch = 0;
    AudioSource* source = manager->Find("puerta")->source.Get();
    // With even draws, 400 plays all but surely reach both ends. The volume range is 0.075 wide
    // and its lowest 0.0025 is one thirtieth of that, so missing it 400 times has a chance of
    // about one in a million.
    for (int i = 0; i < 400; ++i) {
        manager->Play("puerta");
        lowVolume = std::min(lowVolume, source->volume), highVolume = std::max(highVolume, source->volume);
        lowPitch = std::min(lowPitch, source->pitch), highPitch = std::max(highPitch, source->pitch);
    }
    EXPECT_GE(lowVolume, 0.7125f);
    EXPECT_LE(highVolume, 0.7875f);
    EXPECT_GE(lowPitch, 0.95f);
    EXPECT_LE(highPitch, 1.05f);
    EXPECT_LT(lowVolume, 0.715f) << "the whole spread is used";
    EXPECT_GT(highVolume, 0.785f);
    EXPECT_LT(lowPitch, 0.953f);
    EXPECT_GT(highPitch, 1.047f);
    // The event must carry the values drawn for the last play, so volume and pitch have to be set
    // on the source before it starts.
    const SoundEvent* last = Events().Last(SoundEventKind::Started, "puerta");
    EXPECT_FLOAT_EQ(last->volume, source->volume);
    EXPECT_FLOAT_EQ(last->pitch, source->pitch);
    EXPECT_EQ(last->group, "SFX");
}

TEST_F(NamedSounds, PlayingAgainRestartsFromTheStartWithFreshValues) {
    manager->Play("lluvia");
    // A step of 0.3 s stays inside the 0.5 s clip even at the varied pitch, so the playback time
    // has passed 0.25 and has not yet wrapped round.
    StepSeconds(0.3);
    AudioSource* source = manager->Find("lluvia")->source.Get();
    // Copied as a value, because the next Play overwrites the volume on the same source.
    const float firstVolume = source->volume;
    ASSERT_GT(source->PlaybackTime(), 0.25f);
    manager->Play("lluvia");
    EXPECT_LT(source->PlaybackTime(), 0.01f);
    EXPECT_NE(source->volume, firstVolume);
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "lluvia"), 2);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "lluvia"), 1) << "the first pass was cut, not overlapped";

    // A looping entry keeps going past its length until it is stopped by name.
    StepSeconds(2);
    EXPECT_TRUE(source->IsPlaying());
    // Two seconds cover about four passes of the 0.5 s clip, and wrapping round must not count as
    // an end.
    EXPECT_EQ(Events().Count(SoundEventKind::Ended, "lluvia"), 0);
    manager->StopPlaying("lluvia");
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(NamedSounds, OfTwoEntriesWithOneNameOnlyTheFirstIsEverUsed) {
    manager->Play("llave");
    manager->Play("llave");
    EXPECT_EQ(StartedClips("llave"), (std::vector<std::string>{"llave", "llave"}));
    EXPECT_FALSE(manager->sounds[2].source->IsPlaying());
    // Started directly on the source, past the lookup by name, so that both duplicates are playing
    // when the stop comes.
    manager->sounds[2].source->Play();
    manager->StopPlaying("llave");
    EXPECT_FALSE(manager->sounds[0].source->IsPlaying());
    EXPECT_TRUE(manager->sounds[2].source->IsPlaying()) << "the second entry is never stopped by name";
}

TEST_F(NamedSounds, AnUnknownNameWarnsAndChangesNothing) {
    AudioSource* source = manager->Find("puerta")->source.Get();
    const float volume = source->volume;
    manager->Play("Llave");  // names are case-sensitive
    manager->StopPlaying("nada");
    EXPECT_EQ(log.Count(LogLevel::Warn, "Sound: Llave not found!"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "Sound: nada not found!"), 1);
    EXPECT_EQ(log.First("not found!")->text, "Sound: Llave not found!");
    EXPECT_TRUE(Events().Events().empty());
    // Compared exactly, since a new draw for this entry would almost surely give another volume.
    EXPECT_EQ(source->volume, volume);
}

TEST_F(NamedSounds, TheFirstManagerWinsAndTheNextSceneBringsItsOwn) {
    // Made inactive so that its table can be filled before Activate lets the manager start.
    SceneObject* second = MakeInactive("Sonidos2");
    auto* extra = second->AddComponent<AudioSceneManager>();
    extra->sounds = {Entry("extra", 1.0)};
    second->Activate();
    EXPECT_EQ(AudioSceneManager::Instance(), manager);
    EXPECT_TRUE(second->GetComponents<AudioSource>().empty()) << "the loser makes no sources";
    StepFrames(1);
    EXPECT_EQ(world.FindByName("Sonidos2"), nullptr) << "gone at the end of the frame";

    ASSERT_TRUE(SceneManager::LoadSceneNow("Cellar"));
    AudioSceneManager* next = AudioSceneManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, manager);
    next->Play("puerta");
    EXPECT_EQ(StartedClips("puerta").size(), 1u);
}

TEST_F(NamedSounds, ScenesAndEventsPlayByName) {
    ReadContext ctx;
    std::string err;
    // The argument travels as JSON, and the registry turns it into the string that the method
    // takes.
    Json name = "puerta";
    ASSERT_TRUE(TypeRegistry::Call(manager, *manager->Type(), "Play", &name, ctx, err)) << err;
    ASSERT_TRUE(TypeRegistry::Call(manager, *manager->Type(), "StopPlaying", &name, ctx, err)) << err;
    EXPECT_EQ(Events().Count(SoundEventKind::Started, "puerta"), 1);
    EXPECT_EQ(Events().Count(SoundEventKind::Stopped, "puerta"), 1);
}

// One row of the table below. A filled errorPart is matched as a substring, so a row can leave the
// rest of the message open.
struct EntryCase {
    const char* name;
    const char* json;
    const char* errorPart;  // "" for an entry that reads
    // GoogleTest finds this function when it prints a parameter, and so shows the row's name
    // instead of raw bytes.
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class SoundEntries : public SoundFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(SoundEntries, SceneDataReadsWithinTheRangesOnly) {
    ReadContext ctx;
    // Needed by the two rows that name an audio asset, one present and one missing.
    ctx.contentDir = LOCURA_CONTENT_DIR;
    Sound sound;
    std::string err;
    const bool ok = Codec<Sound>::Read(Json::parse(GetParam().json), sound, ctx, err);
    if (std::string(GetParam().errorPart).empty()) {
        EXPECT_TRUE(ok) << err;
    } else {
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(GetParam().errorPart), std::string::npos) << err;
    }
}

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundEntries,
    ::testing::Values(
        EntryCase{"full", R"({"name":"llave","clip":{"asset":"audio/key_pickup.wav"},"volume":1,"volumeVariance":0,
                   "pitch":3,"pitchVariance":1,"loop":true})", ""},
        EntryCase{"name_only", R"({"name":"x"})", ""},
        EntryCase{"unknown_key", R"({"name":"x","volumen":1})", "unknown key \"volumen\""},
        EntryCase{"source_is_not_scene_data", R"({"name":"x","source":null})", "unknown key \"source\""},
        EntryCase{"volume_above_one", R"({"volume":1.5})", "volume: expected 0 to 1, got 1.5"},
        EntryCase{"negative_variance", R"({"volumeVariance":-0.1})", "volumeVariance: expected 0 to 1"},
        EntryCase{"pitch_too_low", R"({"pitch":0.05})", "pitch: expected 0.1 to 3, got 0.05"},
        EntryCase{"pitch_variance_above_one", R"({"pitchVariance":2})", "pitchVariance: expected 0 to 1"},
        EntryCase{"loop_of_the_wrong_kind", R"({"loop":1})", "loop: expected true or false"},
        EntryCase{"missing_clip_file", R"({"clip":{"asset":"audio/nope.wav"}})", "clip: "},
        EntryCase{"not_an_object", R"(["llave"])", "expected a sound object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NamedSounds, AnEntryWritesBackTheSameSceneData) {
    const Sound& entry = manager->sounds[1];
    Json written = Codec<Sound>::Write(entry);
    EXPECT_EQ(written["name"], "lluvia");
    EXPECT_EQ(written["loop"], true);
    // The reader refuses "source" as an unknown key, so an entry written with it could not be read
    // again.
    EXPECT_FALSE(written.contains("source"));
    Sound back;
    ReadContext ctx;
    std::string err;
    written.erase("clip");  // a clip made in code has no file to read back
    ASSERT_TRUE(Codec<Sound>::Read(written, back, ctx, err)) << err;
    EXPECT_EQ(back.name, entry.name);
    EXPECT_FLOAT_EQ(back.volume, entry.volume);
    EXPECT_FLOAT_EQ(back.pitchVariance, entry.pitchVariance);
}

} // namespace
} // namespace locura::test
