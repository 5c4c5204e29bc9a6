// The intro film: a short found-footage title sequence drawn and scored in code. Tape noise
// with "PLAY", the title "Locura" in the game's font, then a dark corridor seen through a
// camcorder's lamp, with its timestamp, until something stands at the far end and the tape
// breaks up. Written as <content>/video/intro.ogv (Theora pictures, Vorbis sound).
#pragma once
#include "tools/assetgen/film/FilmEncoder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace locura::assetgen {

constexpr double kIntroSeconds = 12.0;

/// The film's own format: 1280x720 at 24 pictures a second.
FilmFormat IntroFilmFormat();

/// The sound track, mono at the generator's sample rate, kIntroSeconds long.
std::vector<float> IntroSound();

/// The film at `format`'s size (the picture is drawn for any size), `seconds` long.
std::vector<uint8_t> MakeIntroFilm(const FilmFormat& format, double seconds, std::string& error);

/// Picture `index` of the film at `format`'s size, as the film shows it; false with `error` when
/// the font cannot be read.
bool DrawIntroPicture(const FilmFormat& format, int index, Picture& picture, std::string& error);

/// Writes video/intro.ogv; empty on success, else a one-line reason naming the file.
std::string WriteIntroFilm(const std::filesystem::path& contentDir);

}  // namespace locura::assetgen
