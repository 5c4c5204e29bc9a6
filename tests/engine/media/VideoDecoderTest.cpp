/*
 * Opens films encoded in memory and checks the decoder's format data, pictures, sound and error
 * messages. Each picture has its own grey level, so reading one pixel from the converted bitmap
 * tells which picture was really decoded. A test opens a film, moves it with DecodeTo, then copies
 * the current picture out with ConvertTo; the count of decoded pictures shows how much work a jump
 * took.
 */
#include "engine/media/VideoDecoder.h"

#include "tests/engine/media/FilmTestSupport.h"

#include <gtest/gtest.h>

namespace locura::test {
namespace {

// Reads the red channel only, which is enough because the test pictures have equal red, green and
// blue.
int Grey(const Bitmap& b, int x, int y) { return b.At(x, y)[0]; }

TEST(VideoDecoder, ReadsTheFilmsFormatPicturesAndSound) {
    VideoDecoder film;
    std::string error;
    ASSERT_TRUE(film.Open(MakeTestFilm({.frames = 36, .fps = 24}), "test.ogv", error)) << error;
    EXPECT_EQ(film.Width(), 64);
    EXPECT_EQ(film.Height(), 48);
    EXPECT_DOUBLE_EQ(film.FramesPerSecond(), 24.0);
    EXPECT_EQ(film.FrameCount(), 36);
    EXPECT_DOUBLE_EQ(film.Length(), 1.5);
    ASSERT_NE(film.Sound(), nullptr);
    EXPECT_EQ(film.Sound()->Channels(), 1);
    EXPECT_EQ(film.Sound()->SampleRate(), 22050);
    EXPECT_NEAR(film.Sound()->Length(), 1.5, 0.05);

    // Picture 1 starts at 1/24 s: a microsecond earlier is still picture 0, and the exact boundary
    // already belongs to picture 1. At 99 s the result is held at the last index, 35.
    EXPECT_EQ(film.FrameAt(0.0), 0);
    EXPECT_EQ(film.FrameAt(1.0 / 24 - 1e-6), 0);
    EXPECT_EQ(film.FrameAt(1.0 / 24), 1);
    EXPECT_EQ(film.FrameAt(99.0), 35) << "past the end is the last picture";
}

TEST(VideoDecoder, PicturesComeOutUprightInTheirOwnGreyAndScaled) {
    VideoDecoder film;
    std::string error;
    ASSERT_TRUE(film.Open(MakeTestFilm({.frames = 12}), "test.ogv", error)) << error;
    for (int frame : {0, 5, 11}) {
        // DecodeTo returns whether it decoded a new picture. For picture 0 either answer is
        // accepted.
        ASSERT_TRUE(film.DecodeTo(frame) || frame == 0);
        // An empty bitmap receives the film's own size, while one with a size already set, like
        // `large` below, is filled by scaling.
        Bitmap native;
        film.ConvertTo(native);
        ASSERT_EQ(native.width, 64);
        ASSERT_EQ(native.height, 48);
        // Of 48 rows the top 12 are white, so row 2 is white and row 36 grey. An upside-down
        // picture would swap them. The tolerance of 6 leaves room for lossy compression.
        EXPECT_GT(Grey(native, 32, 2), 240) << "the white quarter is at the top, frame " << frame;
        EXPECT_NEAR(Grey(native, 32, 36), FilmGrey(frame), 6) << "frame " << frame;
        EXPECT_EQ(native.At(10, 40)[3], 255);

        Bitmap large;
        large.width = 160;
        large.height = 90;
        film.ConvertTo(large);
        ASSERT_EQ(large.rgba.size(), 160u * 90u * 4u);
        // The same check on 90 rows: the white part ends near row 22, so row 4 is in it and row 70
        // is well below.
        EXPECT_GT(Grey(large, 80, 4), 240);
        EXPECT_NEAR(Grey(large, 80, 70), FilmGrey(frame), 6);
    }
}

TEST(VideoDecoder, ALateClockSkipsToTheLastKeyPictureAndGoingBackStartsOver) {
    VideoDecoder film;
    std::string error;
    ASSERT_TRUE(film.Open(MakeTestFilm({.frames = 40, .keyframeEvery = 10, .withSound = false}), "test.ogv", error));
    EXPECT_EQ(film.Sound(), nullptr);
    ASSERT_TRUE(film.DecodeTo(0));
    const long afterFirst = film.PicturesDecoded();
    EXPECT_EQ(afterFirst, 1);

    ASSERT_TRUE(film.DecodeTo(35));
    // Key pictures every ten: 30 is one, so only 30..35 were decoded.
    EXPECT_LE(film.PicturesDecoded() - afterFirst, 6);
    Bitmap picture;
    film.ConvertTo(picture);
    // FilmGrey gives 185 for picture 35 and 148 for 34. Neighbouring pictures differ by far more
    // than 6, so landing one off would fail.
    EXPECT_NEAR(Grey(picture, 32, 36), FilmGrey(35), 6) << "skipping still lands on the right picture";

    EXPECT_FALSE(film.DecodeTo(35)) << "the same picture again decodes nothing";
    const long before = film.PicturesDecoded();
    ASSERT_TRUE(film.DecodeTo(36));
    EXPECT_EQ(film.PicturesDecoded() - before, 1) << "the next picture costs one";

    // Going back from 36 to 3 cannot continue forward; decoding has to begin again from the key
    // picture at 0.
    ASSERT_TRUE(film.DecodeTo(3));
    EXPECT_EQ(film.CurrentFrame(), 3);
    film.ConvertTo(picture);
    EXPECT_NEAR(Grey(picture, 32, 36), FilmGrey(3), 6);
}

TEST(VideoDecoder, RefusesWhatIsNotAFilmAndSaysWhy) {
    const std::vector<uint8_t> good = MakeTestFilm({.frames = 4});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "no picture stream"},
        {"text", std::vector<uint8_t>({'h', 'e', 'l', 'l', 'o', ' ', 'f', 'i', 'l', 'm'}), "no picture stream"},
        {"cut inside the headers", std::vector<uint8_t>(good.begin(), good.begin() + 120), "Theora"},
    };
    // After a refused Open the decoder must remain usable enough for DecodeTo to answer false.
    for (const Case& c : cases) {
        VideoDecoder film;
        std::string error;
        EXPECT_FALSE(film.Open(c.bytes, "bad.ogv", error)) << c.what;
        EXPECT_NE(error.find("bad.ogv"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(film.DecodeTo(0)) << c.what;
    }
    VideoDecoder missing;
    std::string error;
    EXPECT_FALSE(missing.OpenFile("no/such/film.ogv", error));
    EXPECT_NE(error.find("no/such/film.ogv"), std::string::npos) << error;
}

} // namespace
} // namespace locura::test
