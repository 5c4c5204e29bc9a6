// An Ogg Theora film held in memory: the pictures decode on request, the Vorbis sound (if the
// file has one) decodes whole when the file opens. Pure CPU work with no engine state, so tests
// and benchmarks drive it directly; VideoPlayer puts it on the clock.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/render/ImageFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace locura {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Reads and demuxes a whole file; false with a reason naming the path.
    bool OpenFile(const std::string& path, std::string& error);
    /// The same from bytes in memory; `name` is what errors and the sound clip are called.
    bool Open(std::vector<uint8_t> bytes, const std::string& name, std::string& error);

    int Width() const;   // the picture, without the coded frame's padding
    int Height() const;
    double FramesPerSecond() const;
    /// Pictures in the file (a repeated picture counts).
    int FrameCount() const;
    /// Seconds from the first picture to the end of the last one.
    double Length() const;
    /// The film's sound, or nullptr when it has none.
    AudioClipPtr Sound() const;

    /// The picture shown at `seconds` into the film.
    int FrameAt(double seconds) const;
    /// The picture last decoded (-1 before the first).
    int CurrentFrame() const { return current; }
    /// Decodes up to picture `frame` (clamped to the film). Pictures between the current one and
    /// the target are skipped whenever a key picture lies between them, so a late clock costs
    /// no more than the pictures since that key picture. Going back starts over from the first
    /// picture. True when the picture changed.
    bool DecodeTo(int frame);
    /// Writes the current picture as RGBA into `out`, scaled to out's size (nearest sample);
    /// an empty `out` gets the film's own size.
    void ConvertTo(Bitmap& out) const;
    /// Pictures run through the Theora decoder since the file opened (skipped ones are not).
    long PicturesDecoded() const { return decoded; }

private:
    struct Packet {
        std::vector<uint8_t> data;
        bool keyframe = false;
    };
    struct Theora;

    bool Demux(const std::vector<uint8_t>& bytes, std::string& error);
    bool DecodeSound(std::string& error);
    bool Feed(int packetIndex);

    std::unique_ptr<Theora> theora;
    std::string name;
    std::vector<Packet> pictures;
    std::vector<std::vector<uint8_t>> soundHeaders;
    std::vector<std::vector<uint8_t>> soundPackets;
    AudioClipPtr sound;
    int current = -1;
    long decoded = 0;
    bool hasPicture = false;
};

} // namespace locura
