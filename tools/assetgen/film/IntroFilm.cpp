/*
 * Draws and scores a twelve-second film as a function of time, then encodes it and writes it to
 * disk. Each picture is worked out from its index alone: a scene fills a plane of brightness, a
 * finishing pass turns that into RGB with tape wear, and lettering goes on last. That independence
 * lets the encoder ask for pictures from several threads. The sound is mixed on one track of its
 * own; the shared start times, and a hash used by both lamp and buzz, keep it in step with the
 * pictures.
 */
#include "tools/assetgen/film/IntroFilm.h"

#include "tools/assetgen/Dsp.h"
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/film/TextMask.h"
#include "tools/assetgen/sounds/Recipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace locura::assetgen {

namespace {

// Where each part of the film starts (seconds).
constexpr double kTitleStart = 2.2;
// The title's fade-out ends 4.2 s after kTitleStart, which is exactly here, so moving either time
// means changing the fade in Title too.
constexpr double kCorridorStart = 6.4;
// Leaves 0.8 s up to kIntroSeconds, the same 0.8 over which Paint fades the last snow to black.
constexpr double kBreakUp = 11.2;
// Seconds into the corridor when the figure shows at the far end.
constexpr double kFigureFrom = 3.3, kFigureTo = 3.75;
// Lines of picture a home video tape holds; snow and grain come in cells of this coarseness.
constexpr int kTapeLines = 360;
// Theora's quality for the pictures of snow (the film's own is FilmFormat::quality).
constexpr int kSnowQuality = 10;

// Eased step: 0 up to a, 1 from b on, with no slope at either end. Smooth(0.4, 1.4, 0.65) has t =
// 0.25 and gives 0.156. a and b must differ, as their difference is the divisor.
float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// A repeatable value in [0, 1) from integer coordinates.
float Hash(int x, int y, int z = 0) {
    // Unsigned arithmetic makes the overflow wrap and lets negative coordinates through as large
    // values.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(z) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeping 24 bits fits a float's precision exactly, so the largest result stays below 1
    // instead of rounding up to it.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

/// Smooth value noise over the plane, for stains and damp.
float Stain(float x, float y) {
    // Floor, not a plain cast, keeps the fraction in [0, 1) for negative coordinates too, which
    // the lower half of the walls passes in.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    // Neighbouring cells share their corner values and the eased weights flatten out at the
    // corners, so no seams show between cells.
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Scenes may overshoot 1, so values are clamped here, then rounded to nearest: 0.5 becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Holds the text masks, rendered once, and the working state of one picture. Draw leaves the
// shared object untouched and paints on a copy, whose lum and tint are then free to change.
class Painter {
public:
    // The font is needed only during construction. Text heights are fractions of the picture
    // height, so lettering scales with the format: the title is 172.8 pixels high at 720.
    Painter(const FilmFont& font, const FilmFormat& format) : format(format) {
        const float h = static_cast<float>(format.height);
        title = font.Render("Locura", h * 0.24f);
        play = font.Render("PLAY \u25B6", h * 0.07f);
        rec = font.Render("REC", h * 0.065f);
        // One mask for each second from 03:12:40 to 03:12:49; the corridor lasts 4.8 s, so the
        // first five get used.
        for (int s = 0; s < 10; ++s) stamps.push_back(font.Render("14.11.1997  03:12:" + std::to_string(40 + s), h * 0.055f));
    }

    /// Safe to call from several threads at once: each call paints with its own scratch state.
    void Draw(int index, Picture& picture) const {
        Painter scratch(*this);
        scratch.Paint(index, picture);
    }

private:
    // The order matters: a scene fills lum, Finish overwrites every RGB pixel from it, and only
    // then can the lettering be laid on top, free of grain and vignette.
    void Paint(int index, Picture& picture) {
        // Snow is noise in every pixel: a tape's snow changes at half the picture rate here and
        // is kept coarse, since encoding it finely costs most of the file and shows nothing.
        const bool snow = IsSnow(static_cast<double>(index) / format.framesPerSecond);
        if (snow) {
            // Pictures 10 and 11 are both drawn as 10, with the same time and the same random
            // seed, so the second is an exact repeat and costs the encoder little.
            index &= ~1;
            picture.quality = std::min(format.quality, kSnowQuality);
        }
        const double t = static_cast<double>(index) / format.framesPerSecond;
        // Seeding by index instead of carrying a generator from picture to picture keeps the
        // result independent of the order in which threads draw.
        Rng rng(SeedFor("intro film") + static_cast<uint64_t>(index));
        lum.assign(static_cast<size_t>(picture.width) * picture.height, 0.0f);
        tint[0] = tint[1] = tint[2] = 1.0f;
        // The spans join without gaps, each starting where the one before ends. The closing snow
        // weakens linearly, to half strength at 11.6 s.
        if (t < kTitleStart) Static(picture, t, rng, 1.0f);
        else if (t < kCorridorStart) Title(picture, t - kTitleStart, rng);
        else if (t < kBreakUp) Corridor(picture, t - kCorridorStart);
        else Static(picture, t, rng, static_cast<float>(std::max(0.0, 1.0 - (t - kBreakUp) / 0.8)));
        Finish(picture, t, rng);
        if (t < kTitleStart) Stamp(picture, play, 0.05f, 0.08f, {0.9f, 0.9f, 0.9f});
        if (t >= kCorridorStart && t < kBreakUp) {
            // The recording dot is lit for the first 0.6 of every whole second of film time.
            if (std::fmod(t, 1.0) < 0.6) Dot(picture, 0.06f, 0.1f, picture.height * 0.018f);
            Stamp(picture, rec, 0.085f, 0.075f, {0.95f, 0.95f, 0.95f});
            // At t = 8.5 the corridor is 2.1 s old, so stamp 2 shows, reading 03:12:42. The cap
            // keeps the index inside the ten masks.
            const int second = std::min(9, static_cast<int>(t - kCorridorStart));
            const TextMask& stamp = stamps[static_cast<size_t>(second)];
            // Taking off the mask's width as a fraction of the picture puts the right edge at 95%
            // of the width.
            Stamp(picture, stamp, 0.95f - static_cast<float>(stamp.width) / picture.width, 0.86f, {0.95f, 0.9f, 0.6f});
        }
    }

    static bool IsSnow(double t) { return t < kTitleStart || t >= kBreakUp; }

    // Unchecked access: x and y must lie in the picture and w must be the width lum was sized
    // with.
    float& L(int x, int y, int w) { return lum[static_cast<size_t>(y) * w + x]; }

    void Static(Picture& p, double t, Rng& rng, float strength) {
        // Centre of a bright bar as a fraction of the height. It runs from -0.2 to 1.2 every 2 s,
        // so it enters and leaves beyond the edges instead of popping in.
        const float bar = static_cast<float>(std::fmod(t * 0.7, 1.4)) - 0.2f;
        // Tape snow is smeared along the line: each value holds for a short run. The tape has
        // its own number of lines, so a bigger picture shows the same snow, not finer snow.
        const int run = std::max(2, p.width / 90);
        // At 720 rows each tape line covers 2 rows; below 720 it covers one.
        const int lineRows = std::max(1, p.height / kTapeLines);
        // Lives outside the row loop because the rows of one tape line reuse the same values.
        std::vector<float> line(static_cast<size_t>(p.width));
        for (int y = 0; y < p.height; ++y) {
            const float fy = static_cast<float>(y) / p.height;
            const float band = 0.35f * std::exp(-std::pow((fy - bar) * 12.0f, 2.0f));
            if (y % lineRows == 0) {
                const float row = 0.15f * static_cast<float>(rng.Uniform());
                float n = 0;
                for (int x = 0; x < p.width; ++x) {
                    if (x % run == 0) n = static_cast<float>(rng.Uniform());
                    // Squaring the noise favours dark values, leaving sparse bright flecks.
                    line[static_cast<size_t>(x)] = 0.55f * n * n + row;
                }
            }
            for (int x = 0; x < p.width; ++x) L(x, y, p.width) = strength * (line[static_cast<size_t>(x)] + band);
        }
    }

    void Title(Picture& p, double local, Rng& rng) {
        // Rises from 0.4 to 1.4 s and falls from 3.5 to 4.2 s; the product leaves only the faint
        // 0.02 background at the cut to the corridor.
        const float fade = Smooth(0.4f, 1.4f, static_cast<float>(local)) * (1 - Smooth(3.5f, 4.2f, static_cast<float>(local)));
        const bool glitch = rng.Chance(0.12);
        // On about one picture in eight a strip of rows, 8% of the height, jumps sideways by up to
        // 3% of the width, 38 pixels at 1280.
        const int shift = glitch ? static_cast<int>(rng.Range(-0.03, 0.03) * p.width) : 0;
        const int glitchTop = static_cast<int>(rng.Range(0.35, 0.55) * p.height);
        const int glitchRows = static_cast<int>(0.08 * p.height);
        const int left = (p.width - title.width) / 2, top = (p.height - title.height) / 2;
        const int aberration = std::max(1, p.width / 220);
        for (int y = 0; y < p.height; ++y) {
            const int dx = (y >= glitchTop && y < glitchTop + glitchRows) ? shift : 0;
            for (int x = 0; x < p.width; ++x) {
                // The mask reads as 0 outside its box, so shifted lookups need no clipping.
                const float core = title.At(x - left - dx, y - top) / 255.0f;
                // A fainter second copy, 5 pixels to the right at width 1280, smears the letters'
                // edges like a worn tape.
                const float ghost = title.At(x - left - dx - aberration, y - top) / 255.0f;
                L(x, y, p.width) = 0.02f + fade * (0.8f * core + 0.25f * ghost);
            }
        }
        tint[0] = 1.0f, tint[1] = 0.86f, tint[2] = 0.82f;
    }

    // Casts one ray per pixel into a box: walls at X = -1 and 1, floor at Y = -0.8, ceiling at
    // 0.9, far wall at depth 11. The nearest surface gives the albedo, which is then multiplied by
    // the sum of three lights.
    void Corridor(Picture& p, double local) {
        const float tl = static_cast<float>(local);
        const float camZ = 0.35f * tl;
        const float swayX = 0.03f * std::sin(tl * 1.7f) + 0.01f * std::sin(tl * 5.3f);
        const float swayY = 0.02f * std::sin(tl * 3.4f + 1.0f);
        // The lamp over the corridor buzzes and drops out now and then.
        const int tick = static_cast<int>(local * 12.0);
        // About one tick in five is dark. Buzz repeats this test for the sound, so rate, hash
        // arguments and threshold must match there.
        const float lamp = Hash(tick, 7) < 0.2f ? 0.1f : 0.55f + 0.3f * Hash(tick, 11);
        const bool figure = local >= kFigureFrom && local < kFigureTo;
        const float figureZ = 9.2f - camZ;
        const float endZ = 11.0f - camZ;
        const float half = p.height * 0.5f;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // Both axes are divided by half the height, which keeps proportions at any aspect
                // ratio; a wider picture just sees more wall.
                const float u = (x - p.width * 0.5f) / half - swayX;
                const float v = (p.height * 0.48f - y) / half - swayY;
                // The side wall is met where |u| * z = 1; the fallback avoids dividing by zero
                // when looking straight ahead.
                float z = std::abs(u) > 1e-4f ? 1.0f / std::abs(u) : 1e4f;
                int surface = 0;  // 0 wall, 1 floor, 2 ceiling, 3 far wall
                // With u = 0.5 and v = -0.8 the wall is at depth 2 but the floor at 1, so the
                // floor wins.
                if (v < 0 && 0.8f / -v < z) z = 0.8f / -v, surface = 1;
                if (v > 0 && 0.9f / v < z) z = 0.9f / v, surface = 2;
                if (z > endZ) z = endZ, surface = 3;
                // W is depth in the corridor, not from the camera, so patterns stay put while the
                // camera walks through them.
                const float X = u * z, Y = v * z, W = z + camZ;
                float albedo;
                if (surface == 1) {
                    // Adding 2 keeps X positive, since it never leaves -1 to 1; fmod below would
                    // otherwise return negative remainders and mark false joints.
                    const float plank = Hash(static_cast<int>(std::floor((X + 2) / 0.15f)), static_cast<int>(std::floor(W / 1.2f)));
                    const bool joint = std::fmod(X + 2, 0.15f) < 0.008f;
                    albedo = joint ? 0.05f : 0.22f + 0.12f * plank;
                } else if (surface == 0) {
                    const bool stripe = std::fmod(W, 0.25f) < 0.12f;
                    albedo = (stripe ? 0.34f : 0.28f) * (0.6f + 0.5f * Stain(W * 1.3f, Y * 2.0f));
                    if (Y < -0.66f) albedo = 0.12f;  // skirting
                } else if (surface == 2) {
                    albedo = 0.15f * (0.6f + 0.4f * Stain(X * 2, W));
                } else {
                    const bool door = std::abs(X) < 0.42f && Y < 0.55f;
                    const bool slit = door && X > 0.36f;
                    albedo = slit ? 0.0f : door ? 0.2f + 0.05f * Hash(static_cast<int>(Y * 40), 3) : 0.26f;
                }
                // The figure is a flat cut-out at depth 9.2, tested only where the ray gets at
                // least that far, so nearer walls and floor still cover it.
                if (figure && z >= figureZ) {
                    const float fx = u * figureZ, fy = v * figureZ;
                    const bool body = std::abs(fx) < 0.14f && fy > -0.8f && fy < 0.45f;
                    const bool head = (fx * fx + (fy - 0.58f) * (fy - 0.58f)) < 0.012f;
                    if (body || head) albedo = 0.01f, z = figureZ;
                }
                // The camera's own light is fixed to the view, not the corridor, and weakens with
                // z in the sum below.
                const float spot = std::exp(-(u * u + (v + 0.1f) * (v + 0.1f)) * 1.6f);
                const float dz = W - 7.0f;
                const float overhead = lamp * 0.5f / (1.0f + dz * dz * 0.5f + (Y - 0.85f) * (Y - 0.85f) * 2.0f);
                // A weak bulb over the far door, so what stands before it shows as a shape.
                const float de = W - 10.6f;
                const float far = 0.9f / (1.0f + de * de * 1.5f + (Y - 0.8f) * (Y - 0.8f));
                L(x, y, p.width) = albedo * (2.2f * spot / (1.0f + 0.12f * z * z) + overhead + far);
            }
        }
        tint[0] = 0.92f, tint[1] = 1.0f, tint[2] = 0.84f;
    }

    void Finish(Picture& p, double t, Rng& rng) {
        // Tracking: a band of rows pulled sideways that crawls down the picture.
        const int bandTop = static_cast<int>(std::fmod(t * 0.23, 1.0) * p.height);
        // At 720 rows the pulled band is 18 rows high and takes about 4.3 s to crawl down the
        // picture.
        const int bandRows = std::max(2, p.height / 40);
        // Grain in cells of a few pixels at any size: the tape's own coarseness.
        const int cell = std::max(2, p.width / 320);
        const int frame = static_cast<int>(t * format.framesPerSecond);
        for (int y = 0; y < p.height; ++y) {
            const float fy = (static_cast<float>(y) / p.height - 0.5f) * 2.0f;
            const float scan = 1.0f - 0.05f * static_cast<float>((y / cell) & 1);
            const bool tracking = y >= bandTop && y < bandTop + bandRows;
            const int pull = tracking ? p.width / 60 : 0;
            for (int x = 0; x < p.width; ++x) {
                const float fx = (static_cast<float>(x) / p.width - 0.5f) * 2.0f;
                const float vignette = 1.0f - 0.45f * (fx * fx * 0.6f + fy * fy);
                // Near the left edge the pulled rows repeat the first pixel rather than read from
                // the row before.
                float v = L(std::max(0, x - pull), y, p.width) * scan * vignette;
                // Centred on zero so the grain does not brighten the picture, and added after the
                // vignette so dark corners stay grainy too.
                v += 0.05f * (Hash(x / cell, y / cell, frame) - 0.5f);
                if (tracking) v += 0.12f * static_cast<float>(rng.Uniform());
                uint8_t* out = p.At(x, y);
                out[0] = Byte(v * tint[0]);
                out[1] = Byte(v * tint[1]);
                out[2] = Byte(v * tint[2]);
            }
        }
    }

    // fx places the mask's left edge, fy its vertical middle, both as fractions of the picture.
    // Pixels outside the picture are skipped.
    void Stamp(Picture& p, const TextMask& mask, float fx, float fy, const std::array<float, 3>& color) {
        const int left = static_cast<int>(fx * p.width), top = static_cast<int>(fy * p.height) - mask.height / 2;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                const int px = left + x, py = top + y;
                if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
                const float a = mask.At(x, y) / 255.0f;
                if (a <= 0) continue;
                uint8_t* out = p.At(px, py);
                // Blends by coverage: a half-covered pixel ends midway between picture and colour,
                // which keeps letter edges smooth.
                for (int c = 0; c < 3; ++c) out[c] = Byte(out[c] / 255.0f * (1 - a) + color[static_cast<size_t>(c)] * a);
            }
    }

    void Dot(Picture& p, float fx, float fy, float radius) {
        const float cx = fx * p.width, cy = fy * p.height;
        for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
            for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
                if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
                uint8_t* out = p.At(x, y);
                out[0] = 220, out[1] = 30, out[2] = 30;
            }
    }

    FilmFormat format;
    TextMask title, play, rec;
    std::vector<TextMask> stamps;
    // One brightness per pixel, top row first; values above 1 are allowed until Byte clamps them.
    std::vector<float> lum;
    float tint[3] = {1, 1, 1};
};

// ---- sound ----

Buffer TapeHiss(Rng& rng, double seconds, float level) {
    Buffer hiss(Frames(seconds));
    Svf band;
    band.Set(2500.0, 0.5);
    for (float& s : hiss) s = level * band.BandPass(rng.Noise());
    return hiss;
}

Buffer Hum(double seconds, float level) {
    Buffer hum(Frames(seconds));
    for (size_t i = 0; i < hum.size(); ++i) {
        const double t = Seconds(i);
        double v = 0;
        // Odd harmonics at 1/h, here 50, 150, 250 and 350 Hz, lean towards a square wave and give
        // the hum its rasp.
        for (int h = 1; h <= 7; h += 2) v += std::sin(2 * kPi * 50.0 * h * t) / h;
        hum[i] = level * static_cast<float>(v);
    }
    return hum;
}

Buffer Drone(double seconds) {
    Buffer drone(Frames(seconds));
    // The points stay in time order only if seconds exceeds 1.4; the film asks for 4.2.
    const Envelope level{{0.0, 0.0}, {0.8, 1.0}, {seconds - 0.6, 1.0}, {seconds, 0.0}};
    for (size_t i = 0; i < drone.size(); ++i) {
        const double t = Seconds(i);
        const double beat = 0.5 + 0.5 * std::sin(2 * kPi * 0.5 * t);
        const double v = 0.5 * std::sin(2 * kPi * 55.0 * t) + 0.3 * std::sin(2 * kPi * 110.3 * t) +
                         0.18 * std::sin(2 * kPi * 329.6 * t) * beat + 0.07 * std::sin(2 * kPi * 880.0 * t) +
                         0.06 * std::sin(2 * kPi * 932.3 * t);
        drone[i] = level.At(t) * static_cast<float>(v);
    }
    return drone;
}

Buffer Buzz(Rng&, double seconds) {
    Buffer buzz(Frames(seconds));
    for (size_t i = 0; i < buzz.size(); ++i) {
        const double t = Seconds(i);
        // Counted from the corridor's start, as in Painter::Corridor, so sound and lamp drop out
        // on the same ticks.
        const int tick = static_cast<int>((t) * 12.0);
        const float on = Hash(tick, 7) < 0.2f ? 0.15f : 1.0f;
        double v = 0;
        for (int h = 1; h <= 9; ++h) v += std::sin(2 * kPi * 100.0 * h * t) / (h * 1.5);
        buzz[i] = on * static_cast<float>(std::tanh(2.0 * v)) * 0.5f;
    }
    HighPass(buzz, 250.0);
    return buzz;
}

Buffer Sting(Rng& rng, double seconds) {
    Buffer sting(Frames(seconds));
    Svf band;
    band.Set(3000.0, 3.0);
    for (size_t i = 0; i < sting.size(); ++i) {
        const double t = Seconds(i);
        const float env = StrikeEnvelope(t, 0.005, seconds * 0.8);
        // The first two tones lie about a semitone apart and grate against each other.
        const double v = std::sin(2 * kPi * 1480.0 * t) + std::sin(2 * kPi * 1567.0 * t) + 0.6 * std::sin(2 * kPi * 2217.0 * t);
        sting[i] = env * (0.4f * static_cast<float>(v) + 1.5f * band.BandPass(rng.Noise()));
    }
    return sting;
}

}  // namespace

// Only the size differs from the defaults: 24 pictures a second and quality 32 come from
// FilmFormat.
FilmFormat IntroFilmFormat() {
    FilmFormat format;
    // Drawn at 720p so the title and the corridor stay sharp on a 1080p screen (the 640x360 cut
    // showed Theora's blocks three times over); snow at its own coarseness keeps the file small.
    format.width = 1280;
    format.height = 720;
    return format;
}

// A single generator feeds all the noise in turn, so adding or reordering a call that draws from
// it changes every random sound after it.
std::vector<float> IntroSound() {
    Rng rng(SeedFor("intro film sound"));
    Buffer track = Silence(kIntroSeconds);
    // Tape noise with mains hum while the tape finds its picture.
    MixAt(track, TapeHiss(rng, kTitleStart, 0.5f), 0.0, 1.0f);
    MixAt(track, Hum(kTitleStart, 0.12f), 0.0, 1.0f);
    // The title: a boom, then a low drone with a sour high pair over it.
    Buffer boom = Thump(rng, 2.5, 90.0, 35.0, 1.8);
    MixAt(boom, NoiseBurst(rng, 1.5, 1.0, 200.0, 1500.0), 0.0, 0.3f);
    AddReverb(boom, 0.85, 0.5, 0.5f, 0.8f, 1.0);
    MixAt(track, boom, kTitleStart + 0.35, 0.9f);
    MixAt(track, Drone(kCorridorStart - kTitleStart), kTitleStart, 0.35f);
    MixAt(track, TapeHiss(rng, kBreakUp - kTitleStart, 0.06f), kTitleStart, 1.0f);
    // The corridor: the lamp's buzz, slow steps on boards, then the sting when it stands there.
    MixAt(track, Buzz(rng, kBreakUp - kCorridorStart), kCorridorStart, 0.08f);
    // Five steps, at 6.7, 7.32, 7.94, 8.56 and 9.18 s. The next would fall at 9.8, past the
    // figure's appearance at 9.7, so the walking stops there.
    for (double at = kCorridorStart + 0.3; at < kCorridorStart + kFigureFrom; at += 0.62) {
        Buffer step = Thump(rng, 0.25, 140.0, 70.0, 0.12);
        MixAt(step, NoiseBurst(rng, 0.08, 0.04, 400.0, 3000.0), 0.0, 0.4f);
        MixAt(track, step, at, 0.35f);
    }
    Buffer sting = Sting(rng, 1.6);
    AddReverb(sting, 0.8, 0.4, 0.5f, 0.9f, 0.8);
    MixAt(track, sting, kCorridorStart + kFigureFrom, 0.5f);
    // The tape breaks up.
    Buffer breakUp = TapeHiss(rng, kIntroSeconds - kBreakUp, 0.9f);
    const Envelope fall{{0.0, 1.0}, {kIntroSeconds - kBreakUp - 0.1, 0.0}};
    for (size_t i = 0; i < breakUp.size(); ++i) breakUp[i] *= fall.At(Seconds(i));
    MixAt(track, breakUp, kBreakUp, 1.0f);
    // Fixes the length at kIntroSeconds before levelling, so the closing fade lands on the film's
    // real end.
    track.resize(Frames(kIntroSeconds));
    // Headroom for the lossy coding, whose overshoot on noise reaches a couple of dB.
    NormalizePeak(track, -4.0);
    FadeEdges(track, 0.005, 0.05);
    return track;
}

// A shorter `seconds` cuts the film off rather than speeding it up: 2 s gives 48 pictures, all of
// opening snow.
std::vector<uint8_t> MakeIntroFilm(const FilmFormat& format, double seconds, std::string& error) {
    FilmFont font;
    if (!font.Load(FilmFontPath(), error)) return {};
    Painter painter(font, format);
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * format.framesPerSecond)));
    Buffer sound = IntroSound();
    // Trims the sound to the pictures; when `seconds` is longer than the track, nothing is padded.
    sound.resize(std::min(sound.size(), Frames(seconds)));
    return EncodeFilm(format, frames, [&](int i, Picture& p) { painter.Draw(i, p); }, sound, kSampleRate, error);
}

bool DrawIntroPicture(const FilmFormat& format, int index, Picture& picture, std::string& error) {
    FilmFont font;
    if (!font.Load(FilmFontPath(), error)) return false;
    // Painter expects a picture already sized to the format; resizing also clears any quality left
    // from an earlier picture.
    picture.Resize(format.width, format.height);
    Painter(font, format).Draw(index, picture);
    return true;
}

std::string WriteIntroFilm(const std::filesystem::path& contentDir) {
    std::string error;
    const std::vector<uint8_t> film = MakeIntroFilm(IntroFilmFormat(), kIntroSeconds, error);
    // Encoding finishes before the disk is touched, so a failure here leaves an existing intro.ogv
    // as it was.
    if (film.empty()) return "intro film: " + error;
    const std::filesystem::path dir = contentDir / "video";
    std::error_code ec;
    // The error code is not examined because a missing folder makes the open below fail, and that
    // is reported.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path path = dir / "intro.ogv";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(film.data()), static_cast<std::streamsize>(film.size()));
    // Pushes buffered bytes out now, so a late write error is seen by the check below, which also
    // covers open and write.
    out.flush();
    return out ? std::string() : "cannot write " + path.string();
}

}  // namespace locura::assetgen
