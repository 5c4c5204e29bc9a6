/*
 * Copies a content folder and rewrites each ".wav" in the copy as Ogg Vorbis under the same file
 * name. PackForBrowser empties the target, copies the whole tree and lists the sounds before it
 * encodes the first one. EncodeInPlace then handles one sound per job: read it whole, encode in
 * memory, overwrite the file, reopen it to check the length. The jobs share no state; each returns
 * its sizes and error in an Encoded, and the calling thread adds them up.
 */
#include "tools/assetgen/BrowserContent.h"
#include "tools/assetgen/VorbisStream.h"

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <thread>

namespace locura::assetgen {
namespace fs = std::filesystem;

namespace {

struct Sound {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
    long frames = 0;
};

bool ReadSound(const fs::path& path, Sound& sound, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    // With no handle to ask, sf_strerror(nullptr) reports why the last open failed.
    if (!file) return error = path.string() + ": " + sf_strerror(nullptr), false;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    // A libsndfile frame holds one sample per channel, so 100 stereo frames need room for 200
    // floats.
    sound.samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sound.frames = static_cast<long>(sf_readf_float(file, sound.samples.data(), info.frames));
    sf_close(file);
    // A short read would leave zeros at the end of `samples`, and they would be encoded as if they
    // were sound.
    if (sound.frames != info.frames) return error = path.string() + ": the file ends early", false;
    return true;
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Stream errors stick, so this one test after the flush also catches a failed open or write.
    if (!out.flush()) return error = path.string() + ": cannot write", false;
    return true;
}

// What a player's decoder will take the length to be: the last page's granule position.
bool CheckLength(const fs::path& path, const Sound& sound, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0) return error = path.string() + ": the encoded file does not open", false;
    // -1 asks for the total over the whole file; ov_clear then closes the file that ov_fopen
    // opened.
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    if (frames == sound.frames) return true;
    error = path.string() + ": encoded as " + std::to_string(frames) + " frames, not " + std::to_string(sound.frames);
    return false;
}

struct Encoded {
    uintmax_t wavBytes = 0;
    uintmax_t vorbisBytes = 0;
    std::string error;
};

// Replaces one WAV file (already read whole) with its Ogg Vorbis encoding.
Encoded EncodeInPlace(const fs::path& path, float quality) {
    Encoded result;
    std::error_code ec;
    // Measured first, because WriteBytes later truncates this same path.
    result.wavBytes = fs::file_size(path, ec);
    Sound sound;
    if (!ReadSound(path, sound, result.error)) return result;
    std::vector<uint8_t> bytes = EncodeVorbis(sound.samples, sound.channels, sound.rate, quality, result.error);
    // An empty result is the failure sign; the encoder's message gets the path put in front.
    if (bytes.empty()) return result.error = path.string() + ": " + result.error, result;
    if (!WriteBytes(path, bytes, result.error) || !CheckLength(path, sound, result.error)) return result;
    result.vorbisBytes = bytes.size();
    return result;
}

// The match is case-sensitive: "x.WAV" is copied but stays as it is.
bool IsWav(const fs::path& path) { return path.extension() == ".wav"; }

}  // namespace

std::vector<uint8_t> EncodeVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality,
                                  std::string& error) {
    VorbisStream stream;
    if (!stream.Open(channels, rate, quality, 0x4c6f6375, error)) return {};
    std::vector<uint8_t> file, rest;
    // Both header parts must stand in the file before the first audio page.
    stream.Headers(file, rest);
    file.insert(file.end(), rest.begin(), rest.end());
    stream.Encode(interleaved, [&](std::vector<uint8_t> page, double) { file.insert(file.end(), page.begin(), page.end()); });
    return file;
}

PackedContent PackForBrowser(const fs::path& from, const fs::path& to, float quality) {
    PackedContent packed;
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return packed.error = from.string() + ": no content folder", packed;
    fs::remove_all(to, ec);
    fs::create_directories(to, ec);
    if (ec) return packed.error = to.string() + ": " + ec.message(), packed;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) return packed.error = "copying " + from.string() + ": " + ec.message(), packed;

    // The list is complete before encoding starts, so no file is rewritten while the iterator
    // walks the folder.
    std::vector<fs::path> sounds;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(to)) {
        if (!entry.is_regular_file()) continue;
        ++packed.files;
        if (IsWav(entry.path())) sounds.push_back(entry.path());
    }
    // Each sound on its own: a batch of them encodes on every core at once.
    const size_t threads = std::max(1u, std::thread::hardware_concurrency());
    // With 8 threads, 20 sounds run as batches of 8, 8 and 4. The max above covers
    // hardware_concurrency() returning 0, which would keep this loop from advancing.
    for (size_t first = 0; first < sounds.size(); first += threads) {
        std::vector<std::future<Encoded>> batch;
        for (size_t i = first; i < std::min(sounds.size(), first + threads); ++i)
            batch.push_back(std::async(std::launch::async, EncodeInPlace, sounds[i], quality));
        // get() waits for each job, so a batch ends before the next begins, and that bounds how
        // many decoded sounds are in memory at once.
        for (auto& job : batch) {
            const Encoded encoded = job.get();
            // Jobs are read in list order, so the error kept is the first in the list, whichever
            // job finished first. The remaining sounds are still encoded.
            if (!encoded.error.empty() && packed.error.empty()) packed.error = encoded.error;
            packed.wavBytes += encoded.wavBytes;
            packed.vorbisBytes += encoded.vorbisBytes;
            ++packed.sounds;
        }
    }
    return packed;
}

}  // namespace locura::assetgen
