// The shipped intro: the generated film plays in the "Intro" scene, its picture and sound
// reach the player, and when it ends the scene fades through Quelva's loading screen into
// "Quelva", a dark room where the player stands. The film itself is checked as a player would
// see it: a bright title in a dark frame, a dark corridor.
#include "engine/media/VideoDecoder.h"
#include "tests/engine/audio/AudioFixture.h"
#include "tests/flows/FlowFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace locura::flow {
namespace {

double MeanLuminance(const Bitmap& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = b.At(x, y);
            sum += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

TEST(IntroFilm, TheGeneratedFilmShowsATitleAndADarkCorridorWithSound) {
    VideoDecoder film;
    std::string error;
    ASSERT_TRUE(film.OpenFile(std::string(LOCURA_CONTENT_DIR) + "/video/intro.ogv", error)) << error;
    EXPECT_EQ(film.Width(), 1280) << "sharp on a 1080p screen";
    EXPECT_EQ(film.Height(), 720);
    EXPECT_DOUBLE_EQ(film.Length(), 12.0);
    ASSERT_NE(film.Sound(), nullptr);
    EXPECT_NEAR(film.Sound()->Length(), 12.0, 0.05);
    const auto bytes = std::filesystem::file_size(std::string(LOCURA_CONTENT_DIR) + "/video/intro.ogv");
    EXPECT_LT(bytes, 6u << 20) << "a phone downloads it with the game";

    Bitmap title, corridor;
    film.DecodeTo(film.FrameAt(4.0));
    film.ConvertTo(title);
    film.DecodeTo(film.FrameAt(9.0));
    film.ConvertTo(corridor);
    const int w = film.Width(), h = film.Height();
    EXPECT_LT(MeanLuminance(title, 0, 0, w, h * 100 / 360), 0.06) << "the title sits on black";
    EXPECT_GT(MeanLuminance(title, w * 200 / 640, h * 150 / 360, w * 440 / 640, h * 210 / 360), 0.15) << "the letters are bright";
    const double corridorMean = MeanLuminance(corridor, 0, 0, w, h);
    EXPECT_GT(corridorMean, 0.02);
    EXPECT_LT(corridorMean, 0.15) << "dark but readable";
}

class IntroFlow : public FlowTest {};

TEST_F(IntroFlow, TheFilmPlaysWithItsSoundAndFadesIntoQuelva) {
    const std::string wav = (tempDir / "intro.wav").string();
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Intro", "--seconds", "17", "--audio-out", wav, "--script",
                        WriteFile("intro.script", "6.00 print video VideoPlayer isPlaying\n6.00 print video VideoPlayer frame\n"
                                                  "16.90 print player Transform position\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    EXPECT_EQ(r.Texts("print video VideoPlayer.isPlaying"), std::vector<std::string>{"print video VideoPlayer.isPlaying = true"});
    // Six seconds in, at 24 pictures a second: picture 144, or the one before it when the line
    // is read before that frame's step.
    const std::vector<std::string> frame = r.Texts("print video VideoPlayer.frame");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_TRUE(frame[0] == "print video VideoPlayer.frame = 143" || frame[0] == "print video VideoPlayer.frame = 144")
        << frame[0];
    // The fade goes to Quelva's loading screen, which holds its picture 2 s.
    const FlowLine* fade = r.First("Cambiando a la escena: CargandoQuelva");
    const FlowLine* loading = r.First("Scene loaded: CargandoQuelva");
    const FlowLine* quelva = r.First("Scene loaded: Quelva");
    ASSERT_NE(fade, nullptr) << r.out;
    ASSERT_NE(loading, nullptr) << r.out;
    ASSERT_NE(quelva, nullptr) << r.out;
    EXPECT_NEAR(fade->clock, 12.0, 0.02) << "when the film ends";
    EXPECT_NEAR(loading->clock - fade->clock, 2.3, 0.02);
    EXPECT_NEAR(quelva->clock - loading->clock, 2.0, 0.05);
    EXPECT_EQ(r.Texts("print player Transform.position").size(), 1u) << "the player stands in Quelva";

    const test::SoundFile mix = test::ReadSound(wav);
    ASSERT_GT(mix.Frames(), 12 * mix.info.samplerate) << wav;
    EXPECT_GT(mix.Rms(0, 0.5, 2.0), 0.02) << "tape noise while the tape finds its picture";
    EXPECT_GT(mix.Rms(0, 2.6, 3.6), 0.02) << "the boom under the title";
    EXPECT_LT(mix.Rms(0, 14.5, 15.0), mix.Rms(0, 0.5, 2.0)) << "the film's sound ends with it";
    float peak = 0;
    for (float sample : mix.samples) peak = std::max(peak, std::abs(sample));
    EXPECT_LT(peak, 0.891f) << "the film's sound peaks below -1 dBFS in the mix, its lossy coding included";
}

// Away from the app (a call, another window) the film holds its picture and its sound, as a
// level's pause holds the level, and goes on from there on return: its end, and the fade, come
// later by the time away.
TEST_F(IntroFlow, TheFilmHoldsWhileTheAppIsAwayAndGoesOnOnReturn) {
    FlowResult r = Run({"--headless", "--content", LOCURA_CONTENT_DIR, "--data-dir", dataDir.string(), "--scene",
                        "Intro", "--script",
                        WriteFile("away.script", "2.00 focus lost\n5.00 print video VideoPlayer frame\n"
                                                 "8.00 print video VideoPlayer frame\n8.00 focus gained\n"
                                                 "9.00 print video VideoPlayer frame\n18.5 quit\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(r.Count("ERROR", ""), 0) << r.out;
    const std::vector<std::string> frames = r.Texts("print video VideoPlayer.frame = ");
    ASSERT_EQ(frames.size(), 3u) << r.out;
    EXPECT_EQ(frames[0], frames[1]) << "the picture stands still while away";
    const int held = std::stoi(frames[1].substr(frames[1].find(" = ") + 3));
    EXPECT_NEAR(held, 2 * 24, 1) << "where it was when the focus went";
    EXPECT_NEAR(std::stoi(frames[2].substr(frames[2].find(" = ") + 3)), 3 * 24, 1) << "a second on after the return";
    const FlowLine* fade = r.First("Cambiando a la escena: CargandoQuelva");
    ASSERT_NE(fade, nullptr) << r.out;
    EXPECT_NEAR(fade->clock, 12.0 + 6.0, 0.05) << "the 12 s film plus the 6 s away";
}

} // namespace
} // namespace locura::flow
