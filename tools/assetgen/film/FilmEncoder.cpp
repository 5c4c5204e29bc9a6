/*
 * Encodes a film into one Ogg file held in memory, with Theora pictures and an optional mono
 * Vorbis track. EncodeFilm opens the streams and places their headers, then draws pictures in
 * parallel batches and feeds them to PictureStream in order; the sound is encoded whole after the
 * last picture. Both streams return pages stamped with a time, and a final merge sorts them into
 * the file. Failure is reported by an empty result with `error` set.
 */
#include "tools/assetgen/film/FilmEncoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace locura::assetgen {

namespace {

// A finished page that owns its bytes. The time, in seconds, serves to order pages of the two
// streams against each other.
struct TimedPage {
    double time;
    std::vector<uint8_t> bytes;
};

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// An ogg_page only points into the stream's own buffers, which later libogg calls reuse, so the
// bytes must be copied before the next page is requested.
TimedPage Timed(const ogg_page& page, double time) {
    TimedPage timed{time, {}};
    Append(timed.bytes, page);
    return timed;
}

uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

/// Studio-range BT.601, chroma averaged over each 2x2 block.
void ToYCbCr(const Picture& picture, std::vector<uint8_t>& y, std::vector<uint8_t>& cb, std::vector<uint8_t>& cr,
             int frameWidth, int frameHeight) {
    const int cw = frameWidth / 2;
    // The planes start as black (luma 16, neutral chroma 128). The loops below write just the
    // picture area, so the padding up to the frame size stays black.
    y.assign(static_cast<size_t>(frameWidth) * frameHeight, 16);
    cb.assign(static_cast<size_t>(cw) * (frameHeight / 2), 128);
    cr.assign(cb.size(), 128);
    for (int row = 0; row < picture.height; ++row) {
        const uint8_t* src = picture.rgb.data() + static_cast<size_t>(row) * picture.width * 3;
        uint8_t* dst = y.data() + static_cast<size_t>(row) * frameWidth;
        // White gives 16 + ((220 * 255 + 128) >> 8) = 16 + 219 = 235, the top of studio range;
        // black gives 16. Adding 128 before the shift rounds to nearest.
        for (int x = 0; x < picture.width; ++x, src += 3)
            dst[x] = Clamp8(16 + ((66 * src[0] + 129 * src[1] + 25 * src[2] + 128) >> 8));
    }
    // Steps by whole 2x2 blocks. EncodeFilm accepts only even sizes, so at the film's size no row
    // or column is left over.
    for (int row = 0; row + 1 < picture.height; row += 2) {
        for (int x = 0; x + 1 < picture.width; x += 2) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p = picture.rgb.data() + ((static_cast<size_t>(row + dy) * picture.width) + x + dx) * 3;
                    r += p[0], g += p[1], b += p[2];
                }
            r /= 4, g /= 4, b /= 4;
            const size_t i = static_cast<size_t>(row / 2) * cw + x / 2;
            // The weights of either chroma formula sum to zero, so any grey lands on 128. Pure
            // blue gives 128 + ((112 * 255 + 128) >> 8) = 240 for cb.
            cb[i] = Clamp8(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
            cr[i] = Clamp8(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
        }
    }
}

// Owns the Theora encoder and its Ogg stream. Call Open, then Headers, then Add once for each
// picture in display order, with `last` set on the final one.
class PictureStream {
public:
    bool Open(const FilmFormat& format, std::string& error) {
        th_info info;
        th_info_init(&info);
        // Theora codes frames in multiples of 16, so sizes are rounded up: 1080 becomes 1095 & ~15
        // = 1088. The pic_ fields tell the player to show only the original area, which sits at
        // the frame's origin.
        frameWidth = (format.width + 15) & ~15;
        frameHeight = (format.height + 15) & ~15;
        info.frame_width = frameWidth;
        info.frame_height = frameHeight;
        info.pic_width = format.width;
        info.pic_height = format.height;
        info.pic_x = 0;
        info.pic_y = 0;
        info.fps_numerator = format.framesPerSecond;
        info.fps_denominator = 1;
        info.aspect_numerator = 1;
        info.aspect_denominator = 1;
        info.colorspace = TH_CS_UNSPECIFIED;
        info.pixel_fmt = TH_PF_420;
        info.quality = format.quality;
        filmQuality = currentQuality = format.quality;
        // The low 6 bits of a Theora granule position count pictures since the last keyframe,
        // which leaves room for a count of up to 63.
        info.keyframe_granule_shift = 6;
        encoder = th_encode_alloc(&info);
        th_info_clear(&info);
        if (!encoder) return error = "the Theora encoder refused the film format", false;
        ogg_uint32_t keyframes = static_cast<ogg_uint32_t>(format.keyframeEvery);
        th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframes, sizeof keyframes);
        // Asks for the encoder's highest speed level, trading compression for time. If the query
        // fails, the default level stays.
        int fastest = 0;
        if (th_encode_ctl(encoder, TH_ENCCTL_GET_SPLEVEL_MAX, &fastest, sizeof fastest) == 0)
            th_encode_ctl(encoder, TH_ENCCTL_SET_SPLEVEL, &fastest, sizeof fastest);
        // Streams that share an Ogg file are told apart by serial number, so this must differ from
        // the one in SoundStream::Open.
        ogg_stream_init(&stream, 0x4c6f6375);  // "Locu"
        return true;
    }
    // When Open fails there is no encoder and `stream` is still zeroed, so nothing is left to
    // free.
    ~PictureStream() {
        if (encoder) th_encode_free(encoder);
        ogg_stream_clear(&stream);
    }

    /// The first header on its own page (it opens the file), the rest flushed after it.
    void Headers(std::vector<uint8_t>& first, std::vector<uint8_t>& rest) {
        th_comment comment;
        th_comment_init(&comment);
        ogg_packet packet;
        bool opened = false;
        // The encoder hands out its header packets one by one until it returns 0, and they must
        // all be fetched before the first picture goes in.
        while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            if (!opened) {
                ogg_page page;
                while (ogg_stream_flush(&stream, &page)) Append(first, page);
                opened = true;
            }
        }
        ogg_page page;
        while (ogg_stream_flush(&stream, &page)) Append(rest, page);
        th_comment_clear(&comment);
    }

    // Adds one picture and appends whatever pages became complete, which may be none, since libogg
    // gathers packets until a page is full. Returns false when the encoder rejects the quality or
    // the picture.
    bool Add(const Picture& picture, bool last, std::vector<TimedPage>& pages) {
        // A negative picture quality means the film's own. Since a setting persists in the
        // encoder, it is chosen anew here: after a picture at 20, the next one with -1 goes back
        // to the film's value.
        if (!SetQuality(picture.quality < 0 ? filmQuality : picture.quality)) return false;
        ToYCbCr(picture, y, cb, cr, frameWidth, frameHeight);
        th_ycbcr_buffer planes;
        // The planes are tightly packed, so the stride equals the plane width; 4:2:0 chroma is
        // half the size in both directions.
        planes[0] = {frameWidth, frameHeight, frameWidth, y.data()};
        planes[1] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cb.data()};
        planes[2] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cr.data()};
        if (th_encode_ycbcr_in(encoder, planes) != 0) return false;
        ogg_packet packet;
        while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        // On the last picture a flush forces out the partly filled page that pageout would hold
        // back.
        while (last ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
            pages.push_back(Timed(page, th_granule_time(encoder, ogg_page_granulepos(&page))));
        return true;
    }

private:
    bool SetQuality(int quality) {
        if (quality == currentQuality) return true;
        // Theora's quality scale ends at 63. `currentQuality` changes only once the encoder has
        // accepted the value, so the two stay in step.
        if (quality > 63 || th_encode_ctl(encoder, TH_ENCCTL_SET_QUALITY, &quality, sizeof quality) != 0) return false;
        currentQuality = quality;
        return true;
    }

    th_enc_ctx* encoder = nullptr;
    int filmQuality = 0, currentQuality = 0;
    ogg_stream_state stream{};
    int frameWidth = 0, frameHeight = 0;
    // Kept as members so that their storage is reused from picture to picture.
    std::vector<uint8_t> y, cb, cr;
};

// The mono Vorbis counterpart of PictureStream: Open, Headers, then a single Encode that also ends
// the stream.
class SoundStream {
public:
    bool Open(int rate, float quality, std::string& error) {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) return error = "the Vorbis encoder refused the sound format", false;
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, 0x72612e53);
        this->rate = rate;
        open = true;
        return true;
    }
    ~SoundStream() {
        if (open) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&comment);
        }
        // Runs even without a successful Open. A refused format still needs its info released, and
        // in a silent film the zeroed struct holds nothing to free.
        vorbis_info_clear(&info);
    }

    void Headers(std::vector<uint8_t>& first, std::vector<uint8_t>& rest) {
        ogg_packet id, comments, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
        ogg_stream_packetin(&stream, &id);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page)) Append(first, page);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        while (ogg_stream_flush(&stream, &page)) Append(rest, page);
    }

    void Encode(const std::vector<float>& sound, std::vector<TimedPage>& pages) {
        const size_t chunk = 4096;
        for (size_t at = 0; at < sound.size(); at += chunk) {
            const size_t n = std::min(chunk, sound.size() - at);
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            // With one channel there is nothing to deinterleave, so the chunk is copied directly
            // into channel 0.
            std::memcpy(buffer[0], sound.data() + at, n * sizeof(float));
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            Drain(pages);
        }
        // Zero samples signal the end of the sound; the last blocks are then drained and the
        // unfinished page flushed.
        vorbis_analysis_wrote(&dsp, 0);
        Drain(pages);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page)) pages.push_back(Timed(page, Time(page)));
    }

private:
    double Time(const ogg_page& page) const { return static_cast<double>(ogg_page_granulepos(&page)) / rate; }
    // Each block becomes packets through the bitrate manager, and full pages are collected on the
    // way. A partly filled page stays in the stream for the next call.
    void Drain(std::vector<TimedPage>& pages) {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page)) pages.push_back(Timed(page, Time(page)));
            }
        }
    }

    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    int rate = 0;
    bool open = false;
};

}  // namespace

std::vector<uint8_t> EncodeFilm(const FilmFormat& format, int frameCount, const DrawPicture& draw,
                                const std::vector<float>& sound, int soundRate, std::string& error) {
    if (format.width < 16 || format.height < 16 || format.width % 2 || format.height % 2 || frameCount < 1 ||
        format.framesPerSecond < 1)
        return error = "bad film format", std::vector<uint8_t>{};
    PictureStream pictures;
    if (!pictures.Open(format, error)) return {};
    SoundStream soundStream;
    // An empty sound yields a film with no Vorbis stream at all.
    const bool withSound = !sound.empty();
    if (withSound && !soundStream.Open(soundRate, format.soundQuality, error)) return {};

    std::vector<uint8_t> file, restOfHeaders;
    // Ogg requires the opening pages of all streams to come before any other page, so both first
    // headers go directly into `file` and the remaining ones follow together.
    pictures.Headers(file, restOfHeaders);
    if (withSound) soundStream.Headers(file, restOfHeaders);
    file.insert(file.end(), restOfHeaders.begin(), restOfHeaders.end());

    std::vector<TimedPage> picturePages, soundPages;
    // Pictures are drawn a batch at a time on every core; the encoder takes them in order.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    // Two pictures per thread, so 2 to 16 are held at a time however long the film is.
    std::vector<Picture> batch(static_cast<size_t>(threads) * 2);
    for (int first = 0; first < frameCount; first += static_cast<int>(batch.size())) {
        const int count = std::min(static_cast<int>(batch.size()), frameCount - first);
        // The shared counter hands each index to exactly one thread, so slow pictures do not hold
        // up a fixed share. `draw` is called from several threads at once, on different pictures.
        std::atomic<int> next{0};
        auto worker = [&] {
            for (int k = next++; k < count; k = next++) {
                batch[static_cast<size_t>(k)].Resize(format.width, format.height);
                draw(first + k, batch[static_cast<size_t>(k)]);
            }
        };
        std::vector<std::thread> pool;
        // The calling thread works too, so one fewer is started: 3 pictures on 8 threads need 2
        // extra. Joining them all ensures the batch is complete before encoding begins.
        for (int t = 1; t < std::min(threads, count); ++t) pool.emplace_back(worker);
        worker();
        for (std::thread& t : pool) t.join();
        for (int k = 0; k < count; ++k) {
            const int i = first + k;
            // The end flag goes up only on the film's final index: with 20 pictures in batches of
            // 16, that is k = 3 of the second batch.
            if (!pictures.Add(batch[static_cast<size_t>(k)], i + 1 == frameCount, picturePages))
                return error = "the Theora encoder refused picture " + std::to_string(i), std::vector<uint8_t>{};
        }
    }
    if (withSound) soundStream.Encode(sound, soundPages);

    // Interleave by time so a reader never has to hold much of one stream to reach the other.
    size_t p = 0, s = 0;
    // Only the front pages are compared, so each stream keeps its own page order. On equal times
    // the picture goes first, and once one list runs out the other is copied to its end.
    while (p < picturePages.size() || s < soundPages.size()) {
        const bool takePicture =
            s == soundPages.size() || (p < picturePages.size() && picturePages[p].time <= soundPages[s].time);
        const TimedPage& page = takePicture ? picturePages[p++] : soundPages[s++];
        file.insert(file.end(), page.bytes.begin(), page.bytes.end());
    }
    return file;
}

}  // namespace locura::assetgen
