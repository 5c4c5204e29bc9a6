// The browser package's content: the same files under the same names, every WAV sound turned
// into Ogg Vorbis of exactly its length, everything else untouched.
#include "tools/assetgen/BrowserContent.h"
#include "tools/assetgen/Wav.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace locura::assetgen {
namespace {
namespace fs = std::filesystem;

// A scratch directory that lives as long as the object. The random suffix keeps folders apart,
// both within one test and between runs at the same time.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("locura-browsercontent-" + std::to_string(std::random_device{}()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        // The error_code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string Text(const fs::path& path) {
    // Binary mode, since the bytes are compared exactly and line-ending translation would alter
    // them on Windows.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Buffer Tone(size_t frames) {
    Buffer tone(frames);
    for (size_t i = 0; i < frames; ++i) tone[i] = 0.4f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    return tone;
}

// The frames and format libsndfile reads from a file (it reads Ogg Vorbis on this machine).
SF_INFO Probe(const fs::path& path) {
    // Zeroed because libsndfile expects the format field to be 0 when a file is opened for
    // reading.
    SF_INFO info{};
    if (SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info)) sf_close(file);
    return info;
}

TEST(BrowserContent, SoundsBecomeVorbisOfTheSameLengthUnderTheSameNames) {
    Folder from, to;
    fs::create_directories(from.path / "audio");
    fs::create_directories(from.path / "scenes");
    // The middle length, 44117 frames, is deliberately not a round number, so padding to a whole
    // codec block would show up in the frame count.
    const size_t lengths[] = {873, 22050 * 2 + 17, 1587600};  // a click, a voice, a minute's music loop
    for (size_t frames : lengths)
        ASSERT_EQ(WriteWav(from.path / "audio" / ("s" + std::to_string(frames) + ".wav"), Tone(frames), 22050), "");
    // The scene refers to its sound by the .wav name, which is why the packed file has to keep
    // that name although its content changes.
    std::ofstream(from.path / "scenes/Room.json") << R"({"sound": {"asset": "audio/s873.wav"}})";
    std::ofstream(to.path / "stale.json") << "left from an older package";

    const PackedContent packed = PackForBrowser(from.path, to.path);
    ASSERT_EQ(packed.error, "");
    EXPECT_EQ(packed.sounds, 3u);
    // Three sounds and the scene file; the stale file is not counted.
    EXPECT_EQ(packed.files, 4u);
    EXPECT_FALSE(fs::exists(to.path / "stale.json"));
    EXPECT_EQ(Text(to.path / "scenes/Room.json"), Text(from.path / "scenes/Room.json"));
    EXPECT_LT(packed.vorbisBytes * 5, packed.wavBytes) << "Vorbis should be a fraction of the PCM";
    for (size_t frames : lengths) {
        const fs::path sound = to.path / "audio" / ("s" + std::to_string(frames) + ".wav");
        SCOPED_TRACE(sound.string());
        EXPECT_EQ(Text(sound).substr(0, 4), "OggS");
        const SF_INFO info = Probe(sound);
        // The mask strips the container part of the format and leaves the codec.
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
        EXPECT_EQ(info.frames, static_cast<sf_count_t>(frames));
        EXPECT_EQ(info.samplerate, 22050);
        EXPECT_EQ(info.channels, 1);
    }
}

TEST(BrowserContent, UnreadableSoundsAndMissingFoldersAreErrorsNamingThem) {
    Folder from, to;
    // The folder is never created, so the error has to name the path that was asked for.
    EXPECT_NE(PackForBrowser(from.path / "nowhere", to.path).error.find("nowhere"), std::string::npos);

    fs::create_directories(from.path / "audio");
    // Begins with the right tag but has no valid header behind it, so a check of the extension or
    // the first four bytes alone would let it through.
    std::ofstream(from.path / "audio/broken.wav") << "RIFF but not really";
    const PackedContent packed = PackForBrowser(from.path, to.path);
    EXPECT_NE(packed.error.find("broken.wav"), std::string::npos) << packed.error;
}

}  // namespace
}  // namespace locura::assetgen
