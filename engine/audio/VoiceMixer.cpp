/*
 * Mix clears the output and adds each unpaused voice on top. AddVoice turns pitch and sample rates
 * into a step through the clip, and AddResampled walks the clip by that step, interpolating
 * between neighbouring frames.
 */
#include "engine/audio/VoiceMixer.h"

#include "engine/audio/AudioSpatial.h"

#include <algorithm>
#include <cmath>

namespace locura {
namespace {

struct Span {
    const float* samples;
    long length;  // frames
    bool loop;
};

// Sample `frame` of channel `ch`; past the end it reads the start again (loop) or silence.
template <int Channels>
inline float SampleAt(const Span& s, long frame, int ch) {
    // One subtraction is enough: AddFrame asks for at most one frame past a position inside the
    // clip.
    if (frame >= s.length) {
        if (!s.loop) return 0;
        frame -= s.length;
    }
    return s.samples[frame * Channels + ch];
}

template <int Channels>
inline void AddFrame(const Span& s, double pos, float left, float right, float* out, bool checked) {
    // Position 2.25 between samples 0.4 and 0.8 gives 0.5. Without checked, the position must lie
    // before the last frame, because the next one is read directly.
    const long at = static_cast<long>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(at));
    const float* a = s.samples + at * Channels;
    float l, r;
    if constexpr (Channels == 1) {
        float b = checked ? SampleAt<1>(s, at + 1, 0) : a[1];
        l = r = a[0] + (b - a[0]) * t;
    } else {
        float bl = checked ? SampleAt<2>(s, at + 1, 0) : a[2];
        float br = checked ? SampleAt<2>(s, at + 1, 1) : a[3];
        l = a[0] + (bl - a[0]) * t;
        r = a[1] + (br - a[1]) * t;
    }
    out[0] += l * left;
    out[1] += r * right;
}

template <int Channels>
void AddResampled(const Span& s, double pos, double step, float left, float right, float* out, int frames) {
    const double lastSafe = static_cast<double>(s.length - 1);  // below it, the next sample is in the clip
    int i = 0;
    while (i < frames) {
        if (pos >= s.length) {
            if (!s.loop) return;
            // A large step can jump over a short clip several times, so a single subtraction would
            // not do.
            pos = std::fmod(pos, static_cast<double>(s.length));
        }
        if (pos < lastSafe) {
            // A run that stays clear of the end needs no bounds checks (floor leaves a step of margin).
            int run = static_cast<int>(std::min<double>(frames - i, std::floor((lastSafe - pos) / step)));
            // With 100 frames, position 90 and step 2, the run is 4. At 98 it would be 0, but one
            // unchecked frame is still valid there, and the loop must advance.
            run = std::max(run, 1);
            for (int k = 0; k < run; ++k, ++i, pos += step) AddFrame<Channels>(s, pos, left, right, out + 2 * i, false);
            continue;
        }
        AddFrame<Channels>(s, pos, left, right, out + 2 * i, true);
        ++i;
        pos += step;
    }
}

} // namespace

void VoiceMixer::Mix(std::span<const AudioVoice> voices, float* out, int frames) const {
    std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    for (const AudioVoice& v : voices)
        if (!v.paused) AddVoice(v, out, frames);
}

void VoiceMixer::AddVoice(const AudioVoice& voice, float* out, int frames) const {
    const AudioClip* clip = voice.clip.get();
    // A positive pitch also matters to AddResampled, which divides by the step.
    if (!clip || clip->Frames() <= 0 || voice.gain <= 0 || voice.pitch <= 0 || frames <= 0) return;
    const Span span{clip->Samples().data(), clip->Frames(), voice.loop};
    // Clip frames per output frame: a 22050 Hz clip at pitch 1.5 and output rate 44100 advances
    // 0.75.
    const double step = static_cast<double>(voice.pitch) * clip->SampleRate() / rate;
    const float left = voice.gain * LeftGain(voice.pan);
    const float right = voice.gain * RightGain(voice.pan);
    if (clip->Channels() == 1) AddResampled<1>(span, voice.position, step, left, right, out, frames);
    else AddResampled<2>(span, voice.position, step, left, right, out, frames);
}

} // namespace locura
