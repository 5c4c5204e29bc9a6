/*
 * Loads sound files as clips and checks the decoded audio, the clip cache, the error texts and the
 * JSON form of a clip. Sine tones are written with libsndfile into a folder of the test's own,
 * then loaded through AudioClip::LoadFrom or the Codec and compared with what was written. The
 * cache is class-wide, so the base fixture empties it around each test.
 */
#include "engine/audio/AudioClip.h"
#include "tests/engine/audio/AudioFixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace locura::test {
namespace {

class AudioClipFiles : public AudioTest {
protected:
    TempFolder content;
    // The base SetUp has to run too, as it clears the shared audio state. The audio folder is made
    // here because libsndfile creates files but not folders.
    void SetUp() override {
        AudioTest::SetUp();
        std::filesystem::create_directories(content.path / "audio");
    }
};

struct FileCase {
    const char* file;
    int format;
    int channels;
    int rate;
    double seconds;
    double lengthTolerance;  // lossy codecs may pad a little
};

TEST_F(AudioClipFiles, DecodesWavAndOggWithLengthNameAndChannels) {
    const FileCase cases[] = {
        {"breath.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.5, 1e-9},
        {"rain.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 1.25, 1.0 / 22050},  // 27562.5 frames round up
        {"laugh.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 0.75, 0.01},
        {"wind.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, 2.0, 0.01},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::string rel = std::string("audio/") + c.file;
        auto samples = SineSamples(440, c.seconds, c.rate, c.channels);
        ASSERT_TRUE(WriteSound(content / rel, samples, c.channels, c.rate, c.format)) << "cannot write " << c.file;
        std::string error;
        AudioClipPtr clip = AudioClip::LoadFrom(content.path.string(), rel, error);
        ASSERT_TRUE(clip) << error;
        // rain.wav holds 27563 frames at 22050 Hz, about 1.250023 s, so it is half a frame too
        // long and needs its tolerance of one frame.
        EXPECT_NEAR(clip->Length(), c.seconds, c.lengthTolerance);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(clip->AssetPath(), rel);
        ASSERT_EQ(clip->Samples().size(), static_cast<size_t>(clip->Frames() * c.channels));
        // The decoded tone is the written one (16-bit and Vorbis within their precision).
        long probe = c.rate / 10;
        EXPECT_NEAR(clip->Samples()[static_cast<size_t>(probe * c.channels)], samples[static_cast<size_t>(probe * c.channels)], 0.05);
        // Decoded block by block: the tone near the end is where it was written too.
        const size_t late = (samples.size() / static_cast<size_t>(c.channels) - static_cast<size_t>(probe)) * static_cast<size_t>(c.channels) + static_cast<size_t>(c.channels - 1);
        // A clip decoded too short must end the test here, before the next line reads past its
        // samples.
        ASSERT_LT(late, clip->Samples().size());
        EXPECT_NEAR(clip->Samples()[late], samples[late], 0.05);
    }
}

TEST_F(AudioClipFiles, CachesByPathUntilCleared) {
    ASSERT_TRUE(WriteSound(content / "audio/click.wav", SineSamples(1000, 0.1, 44100), 1, 44100));
    std::string error;
    AudioClipPtr first = AudioClip::LoadFrom(content.path.string(), "audio/click.wav", error);
    // Another spelling of the same path must find the same cache entry.
    AudioClipPtr again = AudioClip::LoadFrom(content.path.string(), "audio/./click.wav", error);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);

    // A changed file is seen only after the cache is cleared; the old clip stays usable.
    ASSERT_TRUE(WriteSound(content / "audio/click.wav", SineSamples(1000, 0.3, 44100), 1, 44100));
    EXPECT_EQ(AudioClip::LoadFrom(content.path.string(), "audio/click.wav", error), first);
    AudioClip::ClearCache();
    AudioClipPtr fresh = AudioClip::LoadFrom(content.path.string(), "audio/click.wav", error);
    ASSERT_TRUE(fresh);
    // The first clip is still held, so the new one cannot have been given its address.
    EXPECT_NE(fresh, first);
    EXPECT_NEAR(fresh->Length(), 0.3, 1e-9);
    EXPECT_NEAR(first->Length(), 0.1, 1e-9);
}

TEST_F(AudioClipFiles, LoadErrorsNameThePath) {
    ASSERT_TRUE(WriteSound(content / "audio/quad.wav", SineSamples(440, 0.1, 44100, 4), 4, 44100));
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // the load.
    std::ofstream(content / "audio/junk.wav") << "not a sound";
    struct Case {
        const char* rel;
        // For junk.wav this only repeats the path, which leaves the wording of the decoder's
        // complaint open.
        const char* why;
    } cases[] = {
        {"audio/quad.wav", "4 channels"},
        {"audio/missing.wav", "not found"},
        {"audio/junk.wav", "audio/junk.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        // Fresh for each case, so text from an earlier failure cannot satisfy the checks.
        std::string error;
        EXPECT_FALSE(AudioClip::LoadFrom(content.path.string(), c.rel, error));
        EXPECT_NE(error.find(c.rel), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST_F(AudioClipFiles, CodecReadsAssetsNullAndListsAndWritesThemBack) {
    ASSERT_TRUE(WriteSound(content / "audio/a.wav", SineSamples(440, 0.2, 44100), 1, 44100));
    ASSERT_TRUE(WriteSound(content / "audio/b.wav", SineSamples(440, 0.4, 44100), 1, 44100));
    ReadContext ctx;
    ctx.contentDir = content.path.string();
    std::string err;

    AudioClipPtr clip;
    ASSERT_TRUE(Codec<AudioClipPtr>::Read(Json{{"asset", "audio/a.wav"}}, clip, ctx, err)) << err;
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "a");
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Codec<AudioClipPtr>::Write(clip), (Json{{"asset", "audio/a.wav"}}));

    // Null is a valid value, not an error: the read succeeds and empties a clip that was set
    // before.
    ASSERT_TRUE(Codec<AudioClipPtr>::Read(Json(nullptr), clip, ctx, err));
    EXPECT_FALSE(clip);
    EXPECT_TRUE(Codec<AudioClipPtr>::Write(clip).is_null());
    // A clip built from samples has no asset path, so it is written by name under another key.
    EXPECT_EQ(Codec<AudioClipPtr>::Write(SineClip("tone", 0.1)), (Json{{"generated", "tone"}}));

    std::vector<AudioClipPtr> list;
    ASSERT_TRUE(Codec<std::vector<AudioClipPtr>>::Read(Json::parse(R"([{"asset":"audio/a.wav"},{"asset":"audio/b.wav"}])"),
                                                       list, ctx, err)) << err;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(list[1]->Length(), 0.4, 1e-9);

    // Items are counted from 0, so the second one is reported as item 1. The first item loads, yet
    // the list must not take it on its own.
    EXPECT_FALSE(Codec<std::vector<AudioClipPtr>>::Read(
        Json::parse(R"([{"asset":"audio/a.wav"},{"asset":"audio/nope.wav"}])"), list, ctx, err));
    EXPECT_NE(err.find("item 1"), std::string::npos) << err;
    EXPECT_NE(err.find("audio/nope.wav"), std::string::npos) << err;
    EXPECT_EQ(list.size(), 2u) << "a failed read leaves the list as it was";

    // The named file exists, so it is the bare string that is refused: a clip has to be given as
    // an object or null.
    EXPECT_FALSE(Codec<AudioClipPtr>::Read(Json("audio/a.wav"), clip, ctx, err));
    EXPECT_FALSE(Codec<AudioClipPtr>::Read(Json{{"asset", "../outside.wav"}}, clip, ctx, err));
}

} // namespace
} // namespace locura::test
