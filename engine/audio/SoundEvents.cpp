/*
 * Keeps sound events in the order they were added and answers queries by scanning them. Matches is
 * the shared filter behind Count, First and Last, while Dump builds its lines with Describe.
 */
#include "engine/audio/SoundEvents.h"

#include <cstdio>

namespace locura {
namespace {

bool Matches(const SoundEvent& e, SoundEventKind kind, std::string_view clip) {
    // An empty clip name matches any clip.
    return e.kind == kind && (clip.empty() || e.clip == clip);
}

const char* Verb(SoundEventKind kind) {
    switch (kind) {
    case SoundEventKind::Started: return "started";
    case SoundEventKind::Stopped: return "stopped";
    case SoundEventKind::Paused: return "paused";
    case SoundEventKind::Resumed: return "resumed";
    case SoundEventKind::Ended: return "ended";
    }
    return "?";
}

} // namespace

std::string Describe(const SoundEvent& e) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "volume %g, pitch %g", e.volume, e.pitch);
    // A looping sound might read: Sound started: hum on Lamp (volume 0.5, pitch 1, Ambience,
    // loop).
    std::string text = std::string("Sound ") + Verb(e.kind) + ": " + e.clip + " on " + e.source + " (" + numbers;
    if (!e.group.empty()) text += ", " + e.group;
    if (e.loop) text += ", loop";
    if (e.oneShot) text += ", one-shot";
    return text + ")";
}

void SoundEventRecorder::Add(SoundEvent event) {
    // At 100000 events the oldest 50000 go in one erase, so the cost of shifting the rest is paid
    // rarely. Counts then cover only what remains.
    if (events.size() >= kMaxEvents) events.erase(events.begin(), events.begin() + kMaxEvents / 2);
    events.push_back(std::move(event));
}

int SoundEventRecorder::Count(SoundEventKind kind, std::string_view clip) const {
    int n = 0;
    for (const SoundEvent& e : events) n += Matches(e, kind, clip) ? 1 : 0;
    return n;
}

// The pointer refers into the event list, so a later Add or Clear can invalidate it. The same
// holds for Last.
const SoundEvent* SoundEventRecorder::First(SoundEventKind kind, std::string_view clip) const {
    for (const SoundEvent& e : events)
        if (Matches(e, kind, clip)) return &e;
    return nullptr;
}

const SoundEvent* SoundEventRecorder::Last(SoundEventKind kind, std::string_view clip) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (Matches(*it, kind, clip)) return &*it;
    return nullptr;
}

std::vector<SoundEvent> SoundEventRecorder::OfClip(std::string_view clip) const {
    std::vector<SoundEvent> out;
    // Unlike in Matches, an empty name here selects only events whose clip name is empty.
    for (const SoundEvent& e : events)
        if (e.clip == clip) out.push_back(e);
    return out;
}

std::string SoundEventRecorder::Dump() const {
    std::string text;
    char at[32];
    for (const SoundEvent& e : events) {
        std::snprintf(at, sizeof at, "rt=%.3f ", e.realTime);
        text += at + Describe(e) + "\n";
    }
    return text;
}

} // namespace locura
