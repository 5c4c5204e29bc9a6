// The record of what the audio system played: every start, stop, pause, resume and natural end,
// with clip, source object, volume, pitch, loop, one-shot flag and real time. Tests read it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace locura {

enum class SoundEventKind { Started, Stopped, Paused, Resumed, Ended };

struct SoundEvent {
    SoundEventKind kind = SoundEventKind::Started;
    std::string clip;    // the clip's name
    std::string source;  // the name of the source's object
    std::string group;   // output mixer group
    float volume = 1;    // the source's volume times the one-shot scale
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    /// Real time of the event; for Ended, the moment the clip ran out within the step.
    double realTime = 0;
    uint64_t voice = 0;
};

/// One line of text for logs and test failure messages.
std::string Describe(const SoundEvent& event);

class SoundEventRecorder {
public:
    /// Older half dropped beyond this many events, so a long run's memory stays bounded.
    static constexpr size_t kMaxEvents = 100000;

    void Add(SoundEvent event);
    void Clear() { events.clear(); }
    const std::vector<SoundEvent>& Events() const { return events; }

    /// Events of `kind`, of clip `clip` when it is given.
    int Count(SoundEventKind kind, std::string_view clip = {}) const;
    const SoundEvent* First(SoundEventKind kind, std::string_view clip = {}) const;
    const SoundEvent* Last(SoundEventKind kind, std::string_view clip = {}) const;
    /// Every event of one clip, in order.
    std::vector<SoundEvent> OfClip(std::string_view clip) const;
    std::string Dump() const;

private:
    std::vector<SoundEvent> events;
};

} // namespace locura
