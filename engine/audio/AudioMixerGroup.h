// Mixer groups: named volume controls that audio sources send to. Class-wide and never freed,
// so a plain pointer to one stays valid. "Master" is the root; "Music" and "SFX" sit below it.
// Scene data names a group by its name: "output": "Music" (null: straight to Master).
#pragma once
#include "engine/core/Codec.h"

#include <string>
#include <string_view>
#include <vector>

namespace locura {

class AudioMixerGroup {
public:
    static AudioMixerGroup& Master();
    /// The group called `name`, or nullptr.
    static AudioMixerGroup* Find(std::string_view name);
    /// Adds a group below `parent` (Master when null); an existing name returns that group.
    static AudioMixerGroup& Add(const std::string& name, AudioMixerGroup* parent = nullptr);
    static std::vector<AudioMixerGroup*> All();
    /// Every group back to volume 1 and unmuted (the settings screens and tests change them).
    static void ResetAll();

    const std::string& Name() const { return name; }
    AudioMixerGroup* Parent() const { return parent; }
    /// Linear gain, 0..1.
    float Volume() const { return volume; }
    void SetVolume(float value) { volume = value < 0 ? 0 : (value > 1 ? 1 : value); }
    bool Muted() const { return muted; }
    void SetMuted(bool value) { muted = value; }
    /// This group's volume times its parents'; 0 when it or a parent is muted.
    float EffectiveVolume() const;

    AudioMixerGroup(std::string name, AudioMixerGroup* parent) : name(std::move(name)), parent(parent) {}

private:
    std::string name;
    AudioMixerGroup* parent;
    float volume = 1;
    bool muted = false;
};

/// A group by name ("Music"); null for none. An unknown name is an error.
template <>
struct Codec<AudioMixerGroup*> {
    static bool Read(const Json& j, AudioMixerGroup*& v, ReadContext& ctx, std::string& err);
    static Json Write(AudioMixerGroup* v);
};

} // namespace locura
