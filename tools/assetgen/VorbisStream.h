// Vorbis sound (VBR) into Ogg pages: the intro film's sound track and the browser package's
// sounds. The last page's granule position is the exact sample count, so a decoder gives back
// as many frames as went in.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

namespace locura::assetgen {

class VorbisStream {
public:
    /// One Ogg page as bytes, with the time (seconds) its last sample ends at.
    using PageSink = std::function<void(std::vector<uint8_t> page, double endSeconds)>;

    VorbisStream() = default;
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;
    ~VorbisStream();

    /// `quality` is Vorbis VBR's -0.1..1. False with `error` set when the encoder refuses.
    bool Open(int channels, int rate, float quality, int serial, std::string& error);
    /// The identification header alone on `first` (players look for it on the first page),
    /// the comment and codebook headers on `rest`.
    void Headers(std::vector<uint8_t>& first, std::vector<uint8_t>& rest);
    /// Encodes `interleaved` to the end of the stream.
    void Encode(const std::vector<float>& interleaved, const PageSink& sink);

private:
    void Drain(const PageSink& sink);
    void Emit(const ogg_page& page, const PageSink& sink) const;

    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    int channels = 1;
    int rate = 0;
    bool initialised = false;
    bool open = false;
};

/// Appends an Ogg page's header and body to `out`.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page);

}  // namespace locura::assetgen
