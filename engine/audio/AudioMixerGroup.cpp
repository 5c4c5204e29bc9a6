/*
 * Keeps the process-wide tree of mixer groups and works out the gain a source gets from its group.
 * Lookups go through Groups(), which creates the built-in groups on first use, and the codec turns
 * names in scene data into pointers to these shared groups.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <deque>

namespace locura {
namespace {

// A deque keeps every group at its address for the life of the process.
std::deque<AudioMixerGroup>& Groups() {
    static std::deque<AudioMixerGroup> groups;
    if (groups.empty()) {
        // Must stay the first element: Master() returns the front. The reference is still good
        // after the next two are added because a deque does not move its elements when it grows at
        // the end.
        AudioMixerGroup& master = groups.emplace_back("Master", nullptr);
        groups.emplace_back("Music", &master);
        groups.emplace_back("SFX", &master);
    }
    return groups;
}

} // namespace

AudioMixerGroup& AudioMixerGroup::Master() { return Groups().front(); }

AudioMixerGroup* AudioMixerGroup::Find(std::string_view name) {
    for (AudioMixerGroup& g : Groups())
        if (g.name == name) return &g;
    return nullptr;
}

AudioMixerGroup& AudioMixerGroup::Add(const std::string& name, AudioMixerGroup* parent) {
    // For a name already taken, `parent` is ignored and the group keeps its place in the tree.
    if (AudioMixerGroup* existing = Find(name)) return *existing;
    return Groups().emplace_back(name, parent ? parent : &Master());
}

std::vector<AudioMixerGroup*> AudioMixerGroup::All() {
    std::vector<AudioMixerGroup*> out;
    for (AudioMixerGroup& g : Groups()) out.push_back(&g);
    return out;
}

void AudioMixerGroup::ResetAll() {
    for (AudioMixerGroup& g : Groups()) {
        g.volume = 1;
        g.muted = false;
    }
}

float AudioMixerGroup::EffectiveVolume() const {
    float v = 1;
    // Music at 0.5 below Master at 0.8 gives 0.4; muting Master silences both.
    for (const AudioMixerGroup* g = this; g; g = g->parent) {
        if (g->muted) return 0;
        v *= g->volume;
    }
    return v;
}

bool Codec<AudioMixerGroup*>::Read(const Json& j, AudioMixerGroup*& v, ReadContext&, std::string& err) {
    if (j.is_null()) return v = nullptr, true;
    if (!j.is_string()) return err = "expected a mixer group's name", false;
    std::string name = j.get<std::string>();
    AudioMixerGroup* group = AudioMixerGroup::Find(name);
    if (!group) return err = "unknown mixer group \"" + name + "\"", false;
    v = group;
    return true;
}

Json Codec<AudioMixerGroup*>::Write(AudioMixerGroup* v) {
    if (!v) return nullptr;
    return v->Name();
}

} // namespace locura
