/*
 * Decodes an Ogg film held in memory. Open splits it into packets, decodes the whole Vorbis track
 * into one clip and leaves the Theora pictures compressed. A caller turns a time into a frame
 * number with FrameAt, brings the decoder there with DecodeTo and has ConvertTo write the picture
 * as RGBA. Theora pictures build on earlier ones, so `current` records the last packet fed, and
 * each move either carries on from it or starts again at a keyframe.
 */
#include "engine/media/VideoDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace locura {
namespace {

// A stream is Unknown until its first packet arrives. A second picture or sound stream becomes
// Other, and its packets are dropped.
enum class StreamKind { Unknown, Picture, Sound, Other };

// The size test covers the seven bytes read here: the type byte, whose top bit marks a header, and
// the six letters.
bool IsTheoraHeader(const ogg_packet& p) {
    return p.bytes >= 7 && (p.packet[0] & 0x80) && std::memcmp(p.packet + 1, "theora", 6) == 0;
}

// Type 1 is the identification header that opens a Vorbis stream; the comment and setup headers
// carry 3 and 5 and do not match.
bool IsVorbisHeader(const ogg_packet& p) {
    return p.bytes >= 7 && p.packet[0] == 1 && std::memcmp(p.packet + 1, "vorbis", 6) == 0;
}

// Wraps the bytes without copying, so `data` must outlive the packet. Number 0 is marked as the
// start of the stream, which libvorbis expects of the first header. A granule position of -1 means
// unknown.
ogg_packet PacketOf(std::vector<uint8_t>& data, long number) {
    ogg_packet p{};
    p.packet = data.empty() ? nullptr : data.data();
    p.bytes = static_cast<long>(data.size());
    p.b_o_s = number == 0;
    p.granulepos = -1;
    p.packetno = number;
    return p;
}

// The conversion can overshoot: luma 255 with neutral chroma gives (298 * 239 + 128) >> 8 = 278,
// which becomes 255.
uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The film's own size in 4:2:0: each chroma pair is worked out once for its two pixels.
void ConvertNative420(const th_info& info, const th_ycbcr_buffer& planes, Bitmap& out) {
    const int w = out.width;
    uint8_t* dst = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        // The visible picture is a window inside the larger coded frame, so its offset is added
        // before a row is looked up.
        const int sy = static_cast<int>(info.pic_y) + y;
        const uint8_t* yRow = planes[0].data + static_cast<ptrdiff_t>(sy) * planes[0].stride + info.pic_x;
        const uint8_t* cbRow = planes[1].data + static_cast<ptrdiff_t>(sy >> 1) * planes[1].stride + info.pic_x / 2;
        const uint8_t* crRow = planes[2].data + static_cast<ptrdiff_t>(sy >> 1) * planes[2].stride + info.pic_x / 2;
        for (int x = 0; x < w; x += 2) {
            const int d = cbRow[x >> 1] - 128;
            const int e = crRow[x >> 1] - 128;
            // The factors are scaled by 256, and the 128 in `c` rounds before the shift. Luma 16
            // with neutral chroma gives 128 >> 8 = 0, and luma 235 gives 65390 >> 8 = 255.
            const int r = 409 * e, g = -100 * d - 208 * e, b = 516 * d;
            // The second test handles odd widths: at width 5 the last pair starts at x = 4 and
            // writes one pixel.
            for (int k = 0; k < 2 && x + k < w; ++k) {
                const int c = 298 * (yRow[x + k] - 16) + 128;
                dst[0] = Clamp255((c + r) >> 8);
                dst[1] = Clamp255((c + g) >> 8);
                dst[2] = Clamp255((c + b) >> 8);
                dst[3] = 255;
                dst += 4;
            }
        }
    }
}

} // namespace

// Owns the libtheora state of one film. The setup and decoder stay null until the headers have
// been read, so the destructor tests them; info and comment are initialised in the constructor and
// can be cleared in any case.
struct VideoDecoder::Theora {
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    int headers = 0;
    // For each picture, the nearest keyframe at or before it: keyframes 0 and 4 among six pictures
    // give 0 0 0 0 4 4. Pictures ahead of the first keyframe hold -1.
    std::vector<int> keyframeAtOrBefore;

    Theora() {
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~Theora() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }
};

// The constructor and destructor are defined here because destroying the unique_ptr needs the
// complete Theora type.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::OpenFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = path + ": cannot open the file", false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return error = path + ": cannot read the file", false;
    return Open(std::move(bytes), path, error);
}

// Clears the state of an earlier film first, so one decoder can open several in turn. Demux must
// come before DecodeSound, which works on the packets it gathers. On failure `theora` is dropped,
// which makes Width, Height and FramesPerSecond return 0 and DecodeTo return false.
bool VideoDecoder::Open(std::vector<uint8_t> bytes, const std::string& fileName, std::string& error) {
    name = fileName;
    theora = std::make_unique<Theora>();
    pictures.clear();
    soundHeaders.clear();
    soundPackets.clear();
    sound.reset();
    current = -1;
    decoded = 0;
    hasPicture = false;
    if (!Demux(bytes, error)) return theora.reset(), false;
    if (!DecodeSound(error)) return theora.reset(), false;
    return true;
}

bool VideoDecoder::Demux(const std::vector<uint8_t>& bytes, std::string& error) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole film goes into the sync buffer at once, so the page loop has no need to refill it.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));

    std::map<int, std::pair<ogg_stream_state, StreamKind>> streams;
    bool pictureStream = false, soundStream = false, broken = false;
    ogg_page page;
    while (!broken && ogg_sync_pageout(&sync, &page) == 1) {
        const int serial = ogg_page_serialno(&page);
        auto found = streams.find(serial);
        if (found == streams.end()) {
            // The stream state is initialised in its place in the map, since it owns buffers that
            // a plain copy would share. Map nodes do not move, so the references taken below stay
            // valid as streams are added.
            found = streams.emplace(serial, std::make_pair(ogg_stream_state{}, StreamKind::Unknown)).first;
            ogg_stream_init(&found->second.first, serial);
        }
        auto& [stream, kind] = found->second;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        // A packet may span pages; the stream holds the unfinished part until a later page
        // completes it.
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (kind == StreamKind::Unknown) {
                if (!pictureStream && IsTheoraHeader(packet)) kind = StreamKind::Picture, pictureStream = true;
                else if (!soundStream && IsVorbisHeader(packet)) kind = StreamKind::Sound, soundStream = true;
                else kind = StreamKind::Other;
            }
            if (kind == StreamKind::Picture) {
                // The top bit of the first byte tells Theora headers from pictures. An empty
                // packet means the last picture is repeated; it is stored as well, so that packet
                // numbers still equal frame numbers.
                if (packet.bytes > 0 && (packet.packet[0] & 0x80)) {
                    if (th_decode_headerin(&theora->info, &theora->comment, &theora->setup, &packet) < 0) {
                        // Leaves both loops but not the method, so that the streams are still
                        // cleared below before the error is returned.
                        broken = true;
                        break;
                    }
                    ++theora->headers;
                } else {
                    Packet p;
                    // The packet points into the stream's own buffer, which later pages overwrite,
                    // so its bytes are copied.
                    p.data.assign(packet.packet, packet.packet + packet.bytes);
                    p.keyframe = th_packet_iskeyframe(&packet) == 1;
                    pictures.push_back(std::move(p));
                }
            } else if (kind == StreamKind::Sound) {
                // The first three packets of a Vorbis stream are its headers; what follows is
                // sound.
                auto& list = soundHeaders.size() < 3 ? soundHeaders : soundPackets;
                list.emplace_back(packet.packet, packet.packet + packet.bytes);
            }
        }
    }
    for (auto& [serial, entry] : streams) ogg_stream_clear(&entry.first);
    ogg_sync_clear(&sync);

    if (!pictureStream) return error = name + ": not an Ogg Theora film (no picture stream)", false;
    if (broken || theora->headers < 3 || !theora->setup) return error = name + ": damaged Theora headers", false;
    if (pictures.empty()) return error = name + ": the film has no pictures", false;
    const th_info& info = theora->info;
    // The frame rate is a fraction, and FramesPerSecond divides by its denominator.
    if (info.pic_width == 0 || info.pic_height == 0 || info.fps_numerator == 0 || info.fps_denominator == 0)
        return error = name + ": the film gives no picture size or frame rate", false;
    // Needs the info and setup that the three headers filled in, hence the checks above.
    theora->decoder = th_decode_alloc(&info, theora->setup);
    if (!theora->decoder) return error = name + ": the Theora decoder refused the film's settings", false;

    theora->keyframeAtOrBefore.resize(pictures.size());
    int last = -1;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].keyframe) last = static_cast<int>(i);
        theora->keyframeAtOrBefore[i] = last;
    }
    return true;
}

// A film without a sound stream is fine and leaves `sound` null. A sound stream with fewer than
// three headers is an error.
bool VideoDecoder::DecodeSound(std::string& error) {
    if (soundHeaders.empty()) return true;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    bool ok = soundHeaders.size() == 3;
    for (size_t i = 0; ok && i < soundHeaders.size(); ++i) {
        ogg_packet p = PacketOf(soundHeaders[i], static_cast<long>(i));
        ok = vorbis_synthesis_headerin(&info, &comment, &p) == 0;
    }
    if (!ok) {
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        return error = name + ": damaged Vorbis sound headers", false;
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_synthesis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    const int channels = info.channels;
    std::vector<float> samples;
    // Carries on after the headers, which were numbered 0 to 2.
    long number = 3;
    for (auto& data : soundPackets) {
        ogg_packet p = PacketOf(data, number++);
        // A packet that fails to decode is passed over and the sound goes on with the next.
        if (vorbis_synthesis(&block, &p) == 0) vorbis_synthesis_blockin(&dsp, &block);
        float** pcm = nullptr;
        int frames;
        // Vorbis gives one array per channel, and the clip takes them interleaved: two channels
        // become L0 R0 L1 R1. The read call marks the frames as used; without it the same ones
        // would be handed out again and the loop would not end.
        while ((frames = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0) {
            for (int f = 0; f < frames; ++f)
                for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][f]);
            vorbis_synthesis_read(&dsp, frames);
        }
    }
    // Read before vorbis_info_clear, which wipes the structure.
    const int rate = static_cast<int>(info.rate);
    // The block and decoder state go before the info they refer to.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    soundPackets.clear();
    if (!samples.empty()) sound = AudioClip::FromSamples(name, std::move(samples), channels, rate);
    return true;
}

int VideoDecoder::Width() const { return theora ? static_cast<int>(theora->info.pic_width) : 0; }
int VideoDecoder::Height() const { return theora ? static_cast<int>(theora->info.pic_height) : 0; }

double VideoDecoder::FramesPerSecond() const {
    if (!theora) return 0;
    return static_cast<double>(theora->info.fps_numerator) / theora->info.fps_denominator;
}

int VideoDecoder::FrameCount() const { return static_cast<int>(pictures.size()); }

double VideoDecoder::Length() const {
    const double fps = FramesPerSecond();
    return fps > 0 ? FrameCount() / fps : 0.0;
}

AudioClipPtr VideoDecoder::Sound() const { return sound; }

// The small addition covers rounding: a time made as 7 / fps may multiply back to 6.9999999999,
// which would be cut to 6. Times before the start give frame 0, and times past the end give the
// last frame.
int VideoDecoder::FrameAt(double seconds) const {
    if (pictures.empty()) return -1;
    const int frame = static_cast<int>(seconds * FramesPerSecond() + 1e-9);
    return std::clamp(frame, 0, FrameCount() - 1);
}

// Returns true only for a new picture. A repeated frame makes libtheora return TH_DUPFRAME, which
// is not 0, so the caller sees no change. Numbers are shifted by 3 for the headers.
bool VideoDecoder::Feed(int packetIndex) {
    ogg_packet p = PacketOf(pictures[packetIndex].data, packetIndex + 3);
    p.b_o_s = 0;
    ++decoded;
    const int result = th_decode_packetin(theora->decoder, &p, nullptr);
    // A damaged packet keeps the last good picture rather than ending the film.
    return result == 0;
}

// Feeds as few packets as it can and returns whether the picture changed. With keyframes 0 and 4,
// going from 1 to 6 jumps to 4 and feeds 4, 5, 6; going from 4 to 6 feeds 5 and 6; going back from
// 6 to 5 feeds 4 and 5.
bool VideoDecoder::DecodeTo(int frame) {
    if (!theora || !theora->decoder || pictures.empty()) return false;
    frame = std::clamp(frame, 0, FrameCount() - 1);
    if (frame == current) return false;
    // The decoder cannot step back, so the position is forgotten and the keyframe below becomes
    // the start.
    if (frame < current) current = -1;
    int start = current + 1;
    const int key = theora->keyframeAtOrBefore[frame];
    if (key > current) start = key;
    bool changed = false;
    // Feed stands on the left of the "or" so that it runs for every packet, even after one has
    // reported a change.
    for (int i = start; i <= frame; ++i) changed = Feed(i) || changed;
    current = frame;
    hasPicture = hasPicture || changed;
    return changed;
}

// An empty bitmap takes the film's size; otherwise the bitmap keeps its own and the picture is
// scaled to it by nearest sample.
void VideoDecoder::ConvertTo(Bitmap& out) const {
    if (!theora || !theora->decoder) return;
    const th_info& info = theora->info;
    if (out.Empty()) {
        out.width = static_cast<int>(info.pic_width);
        out.height = static_cast<int>(info.pic_height);
    }
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // Until a picture has been decoded the result is opaque black.
    if (!hasPicture) {
        std::fill(out.rgba.begin(), out.rgba.end(), uint8_t{0});
        for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
        return;
    }
    th_ycbcr_buffer planes;
    th_decode_ycbcr_out(theora->decoder, planes);
    // The fast path shares one chroma sample between pixels x and x + 1, which only lines up when
    // the window starts at even offsets.
    if (out.width == static_cast<int>(info.pic_width) && out.height == static_cast<int>(info.pic_height) &&
        info.pixel_fmt == TH_PF_420 && info.pic_x % 2 == 0 && info.pic_y % 2 == 0) {
        ConvertNative420(info, planes, out);
        return;
    }
    // 4:2:0 halves chroma both ways, 4:2:2 only across, and 4:4:4 not at all.
    const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = (info.pixel_fmt == TH_PF_420) ? 1 : 0;

    // Source columns are the same for each row, so they are worked out once. For a film 640 wide
    // drawn at 320 with no offset, x = 10 reads luma column 20 and, with halved chroma, chroma
    // column 10.
    std::vector<int> lumaX(out.width), chromaX(out.width);
    for (int x = 0; x < out.width; ++x) {
        const int sx = static_cast<int>(info.pic_x) + static_cast<int>(static_cast<int64_t>(x) * info.pic_width / out.width);
        lumaX[x] = sx;
        chromaX[x] = sx >> xShift;
    }
    uint8_t* dst = out.rgba.data();
    const size_t rowBytes = static_cast<size_t>(out.width) * 4;
    // No film row is -1, so the first row is always converted and the copy below has a row above
    // it to read.
    int previousRow = -1;
    for (int y = 0; y < out.height; ++y) {
        const int sy = static_cast<int>(info.pic_y) + static_cast<int>(static_cast<int64_t>(y) * info.pic_height / out.height);
        if (sy == previousRow) {
            // Enlarging: this row samples the same film row as the one above.
            std::memcpy(dst, dst - rowBytes, rowBytes);
            dst += rowBytes;
            continue;
        }
        previousRow = sy;
        const uint8_t* yRow = planes[0].data + static_cast<ptrdiff_t>(sy) * planes[0].stride;
        const uint8_t* cbRow = planes[1].data + static_cast<ptrdiff_t>(sy >> yShift) * planes[1].stride;
        const uint8_t* crRow = planes[2].data + static_cast<ptrdiff_t>(sy >> yShift) * planes[2].stride;
        for (int x = 0; x < out.width; ++x) {
            // ITU-R BT.601, studio range, as Theora codes it.
            const int c = 298 * (yRow[lumaX[x]] - 16) + 128;
            const int d = cbRow[chromaX[x]] - 128;
            const int e = crRow[chromaX[x]] - 128;
            dst[0] = Clamp255((c + 409 * e) >> 8);
            dst[1] = Clamp255((c - 100 * d - 208 * e) >> 8);
            dst[2] = Clamp255((c + 516 * d) >> 8);
            dst[3] = 255;
            dst += 4;
        }
    }
}

} // namespace locura
