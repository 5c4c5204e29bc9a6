/*
 * Drives libvorbis and libogg to turn float samples into Ogg pages passed to a sink as they fill.
 * The calls must run Open, Headers, then Encode once, since Encode ends the stream. Inside Encode,
 * samples go to the analyser in chunks, Drain moves finished blocks through to packets and pages,
 * and Emit copies each page out with its end time.
 */
#include "tools/assetgen/VorbisStream.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace locura::assetgen {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

VorbisStream::~VorbisStream() {
    if (open) {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
    }
    // Open sets `initialised` before the encoder can refuse, so a refused format still releases
    // `info` here while the other structures, never set up, are skipped. `info` goes last because
    // `dsp` refers to it.
    if (initialised) vorbis_info_clear(&info);
}

bool VorbisStream::Open(int channelCount, int sampleRate, float quality, int serial, std::string& error) {
    vorbis_info_init(&info);
    initialised = true;
    if (channelCount < 1 || vorbis_encode_init_vbr(&info, channelCount, sampleRate, quality) != 0)
        return error = "the Vorbis encoder refused the sound format", false;
    vorbis_comment_init(&comment);
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, serial);
    channels = channelCount;
    rate = sampleRate;
    open = true;
    return true;
}

void VorbisStream::Headers(std::vector<uint8_t>& first, std::vector<uint8_t>& rest) {
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
    // Flushing straight after this packet ends the page early, which keeps the other two headers
    // off it.
    ogg_stream_packetin(&stream, &id);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) AppendPage(first, page);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page)) AppendPage(rest, page);
}

void VorbisStream::Encode(const std::vector<float>& interleaved, const PageSink& sink) {
    const size_t chunk = 4096;
    // Integer division ignores a trailing incomplete frame. In stereo, frame 3 of channel 1 is
    // read from element 3 * 2 + 1 = 7.
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    for (size_t at = 0; at < frames; at += chunk) {
        const size_t n = std::min(chunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = interleaved[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        Drain(sink);
    }
    // Writing zero samples marks the end of the input, which lets the analyser release its last
    // blocks. The flush afterwards forces out a page that is not yet full.
    vorbis_analysis_wrote(&dsp, 0);
    Drain(sink);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) Emit(page, sink);
}

void VorbisStream::Drain(const PageSink& sink) {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page)) Emit(page, sink);
        }
    }
}

void VorbisStream::Emit(const ogg_page& page, const PageSink& sink) const {
    std::vector<uint8_t> bytes;
    AppendPage(bytes, page);
    // For Vorbis the granule position counts samples per channel, so 96000 at 48000 Hz gives 2.0
    // seconds.
    sink(std::move(bytes), static_cast<double>(ogg_page_granulepos(&page)) / rate);
}

}  // namespace locura::assetgen
