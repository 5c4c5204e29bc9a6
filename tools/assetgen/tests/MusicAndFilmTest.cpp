// The music and the intro film as a listener and a viewer meet them: pieces of a minute or
// more that loop, peak below -1 dBFS and reach a phone's speaker; a film whose title text is
// drawn in the game's font and whose file carries a picture and a sound stream.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/film/IntroFilm.h"
#include "tools/assetgen/film/TextMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace locura::assetgen {
namespace {

double PeakDb(const Buffer& x) {
    float peak = 0;
    for (float s : x) peak = std::max(peak, std::abs(s));
    return 20.0 * std::log10(std::max(peak, 1e-9f));
}

/// Share of the energy above `hz` (a one-pole split is plenty for "does a phone hear it").
double EnergyAbove(const Buffer& x, double hz) {
    OnePole split;
    split.Set(hz);
    double high = 0, all = 0;
    for (float s : x) {
        const float h = split.High(s);
        high += h * h;
        all += s * s;
    }
    return all > 0 ? high / all : 0;
}

TEST(Music, ThreePiecesOfAMinuteOrMoreThatLoopBelowMinusOneDb) {
    int found = 0;
    for (const SoundDef& def : AllSounds()) {
        if (def.name.rfind("music_", 0) != 0) continue;
        ++found;
        EXPECT_TRUE(def.loop) << def.name;
        const Buffer x = Render(def);
        EXPECT_GE(Seconds(x.size()), 60.0) << def.name;
        EXPECT_LT(PeakDb(x), -1.0) << def.name;
        EXPECT_GT(PeakDb(x), -6.0) << def.name << " is not lost under the ambience";
        EXPECT_GT(EnergyAbove(x, 300.0), 0.1) << def.name << " must reach a phone's speaker";
    }
    EXPECT_EQ(found, 3) << "the start-up theme, the menu's and the radio's";
}

TEST(IntroFilm, TitleTextAndSoundTrack) {
    FilmFont font;
    std::string error;
    ASSERT_TRUE(font.Load(FilmFontPath(), error)) << error;
    const TextMask title = font.Render("Locura", 80);
    EXPECT_GT(title.width, 4 * title.height / 2) << "six letters side by side";
    EXPECT_EQ(*std::max_element(title.coverage.begin(), title.coverage.end()), 255);

    FilmFont none;
    EXPECT_FALSE(none.Load("no/such/font.ttf", error));
    EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos);

    const Buffer sound = IntroSound();
    EXPECT_DOUBLE_EQ(Seconds(sound.size()), kIntroSeconds);
    EXPECT_LT(PeakDb(sound), -1.0);
    EXPECT_GT(EnergyAbove(sound, 300.0), 0.2);
}

TEST(IntroFilm, TheFileCarriesTheoraPicturesAndVorbisSound) {
    FilmFormat small = IntroFilmFormat();
    small.width = 160;
    small.height = 90;
    std::string error;
    const std::vector<uint8_t> film = MakeIntroFilm(small, 1.0, error);
    ASSERT_FALSE(film.empty()) << error;
    const std::string bytes(film.begin(), film.end());
    EXPECT_EQ(bytes.rfind("OggS", 0), 0u);
    EXPECT_EQ(bytes.find("theora"), 29u) << "the picture stream's header opens the file";
    EXPECT_NE(bytes.find("vorbis"), std::string::npos);

    FilmFormat odd = small;
    odd.width = 161;
    EXPECT_TRUE(MakeIntroFilm(odd, 1.0, error).empty());
    EXPECT_NE(error.find("bad film format"), std::string::npos);
}

TEST(IntroFilm, APictureAsksForItsOwnQuality) {
    FilmFormat format;
    format.width = 320;
    format.height = 180;
    format.quality = 48;
    // Noise in every pixel, as the tape's snow: it is what costs a film its size.
    auto noise = [](int pictureQuality) {
        return [pictureQuality](int index, Picture& picture) {
            uint32_t h = 2166136261u + static_cast<uint32_t>(index);
            for (uint8_t& b : picture.rgb) b = static_cast<uint8_t>((h = h * 1664525u + 1013904223u) >> 24);
            picture.quality = pictureQuality;
        };
    };
    std::string error;
    const size_t fine = EncodeFilm(format, 24, noise(-1), {}, 0, error).size();
    const size_t coarse = EncodeFilm(format, 24, noise(8), {}, 0, error).size();
    ASSERT_GT(coarse, 0u) << error;
    EXPECT_LT(coarse * 2, fine) << "coarse pictures take fewer bytes than the film's own quality";

    EXPECT_TRUE(EncodeFilm(format, 4, noise(64), {}, 0, error).empty());
    EXPECT_NE(error.find("refused picture 0"), std::string::npos) << error;
}

TEST(IntroFilm, SnowHoldsEachPictureTwiceAndTheRestMoves) {
    FilmFormat format = IntroFilmFormat();
    format.width = 320;
    format.height = 180;
    std::string error;
    // Pictures 0 and 1 are snow; picture 100 (4.2 s in) is the title.
    Picture a, b, c, d;
    ASSERT_TRUE(DrawIntroPicture(format, 0, a, error)) << error;
    ASSERT_TRUE(DrawIntroPicture(format, 1, b, error)) << error;
    ASSERT_TRUE(DrawIntroPicture(format, 100, c, error)) << error;
    ASSERT_TRUE(DrawIntroPicture(format, 101, d, error)) << error;
    EXPECT_EQ(a.rgb, b.rgb) << "snow changes at half the picture rate";
    EXPECT_LT(a.quality, format.quality) << "snow is encoded coarsely";
    EXPECT_NE(c.rgb, d.rgb) << "the title moves every picture";
    EXPECT_EQ(c.quality, -1) << "the title keeps the film's quality";
}

} // namespace
} // namespace locura::assetgen
