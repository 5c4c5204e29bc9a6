/*
 * Reads named sounds from JSON with strict checks, gives each its own audio source, and plays or
 * stops them by name. Codec<Sound>::Read fills the entries; OnCreate copies clip, loop and mixer
 * group into the sources, so later changes to those fields do not reach them. Volume and pitch
 * stay in the entry and are worked out anew at each Play.
 */
#include "game/MisScripts/Escena/Managers/AudioSceneManager.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

using namespace locura;

namespace {

struct Range {
    float min, max;
};

// Both bounds are allowed, and NaN is refused because it fails the comparison. `out` may already
// hold the refused number, so callers should pass a value they can throw away.
bool ReadRanged(const Json& j, const char* key, float& out, Range range, ReadContext& ctx, std::string& err) {
    if (!Codec<float>::Read(j, out, ctx, err)) return err = std::string(key) + ": " + err, false;
    if (out >= range.min && out <= range.max) return true;
    err = std::string(key) + ": expected " + JsonText(FloatToJson(range.min)) + " to " + JsonText(FloatToJson(range.max)) +
          ", got " + JsonText(j);
    return false;
}

} // namespace

bool Codec<Sound>::Read(const Json& j, Sound& v, ReadContext& ctx, std::string& err) {
    if (!j.is_object()) return err = "expected a sound object { \"name\": ..., \"clip\": ... }", false;
    // Filled aside and moved into `v` only at the end, so a failed read leaves `v` untouched. Keys
    // not given keep their defaults, such as volume 0.75.
    Sound out;
    for (const auto& [key, value] : j.items()) {
        bool ok = true;
        // The right side of || runs only on failure: it puts the key before the message and keeps
        // the result false.
        if (key == "name") ok = Codec<std::string>::Read(value, out.name, ctx, err) || (err = "name: " + err, false);
        else if (key == "clip") ok = Codec<AudioClipPtr>::Read(value, out.clip, ctx, err) || (err = "clip: " + err, false);
        else if (key == "volume") ok = ReadRanged(value, "volume", out.volume, {0, 1}, ctx, err);
        else if (key == "volumeVariance") ok = ReadRanged(value, "volumeVariance", out.volumeVariance, {0, 1}, ctx, err);
        else if (key == "pitch") ok = ReadRanged(value, "pitch", out.pitch, {0.1f, 3}, ctx, err);
        else if (key == "pitchVariance") ok = ReadRanged(value, "pitchVariance", out.pitchVariance, {0, 1}, ctx, err);
        else if (key == "loop") ok = Codec<bool>::Read(value, out.loop, ctx, err) || (err = "loop: " + err, false);
        else return err = "unknown key \"" + key + "\" of a sound", false;
        if (!ok) return false;
    }
    v = std::move(out);
    return true;
}

// Writes the keys Read accepts; `source` is left out, as Read would refuse it as unknown.
Json Codec<Sound>::Write(const Sound& v) {
    return Json{{"name", v.name},
                {"clip", Codec<AudioClipPtr>::Write(v.clip)},
                {"volume", FloatToJson(v.volume)},
                {"volumeVariance", FloatToJson(v.volumeVariance)},
                {"pitch", FloatToJson(v.pitch)},
                {"pitchVariance", FloatToJson(v.pitchVariance)},
                {"loop", v.loop}};
}

void AudioSceneManager::OnCreate() {
    if (instance && instance.Get() != this) {
        // Returning early leaves this manager's entries without sources; the flag silences its
        // lookups until the object is gone.
        discarded = true;
        Object().DestroyAtEndOfFrame();
        return;
    }
    instance = this;
    // Every source is made now, once: Play and StopPlaying only look them up.
    for (Sound& s : sounds) {
        AudioSource* source = Object().AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = s.clip;
        source->loop = s.loop;
        source->output = mixerGroup;
        s.source = source;
    }
}

// With duplicate names the first entry wins; a later one gets a source but cannot be reached by
// name.
Sound* AudioSceneManager::Find(const std::string& sound) {
    for (Sound& s : sounds)
        if (s.name == sound) return &s;
    return nullptr;
}

Sound* AudioSceneManager::FindOrWarn(const std::string& sound) {
    if (discarded) return nullptr;
    Sound* s = Find(sound);
    if (!s) Log::Warn(kNotFoundPrefix + sound + kNotFoundSuffix);
    return s;
}

float AudioSceneManager::Varied(float base, float variance) {
    return base * (1 + Random::Range(-variance / 2, variance / 2));
}

void AudioSceneManager::Play(std::string sound) {
    Sound* s = FindOrWarn(sound);
    if (!s) return;
    AudioSource* source = s->source.Get();
    // An entry without a live source is passed over without a warning; only an unknown name is
    // logged.
    if (!source) return;
    // Volume is drawn first, then pitch: a seeded run repeats the same values.
    source->volume = Varied(s->volume, s->volumeVariance);
    source->pitch = Varied(s->pitch, s->pitchVariance);
    source->Play();
}

void AudioSceneManager::StopPlaying(std::string sound) {
    Sound* s = FindOrWarn(sound);
    if (!s) return;
    if (AudioSource* source = s->source.Get()) source->Stop();
}

LOCURA_REGISTER(AudioSceneManager) {
    c.Field("mixerGroup", &AudioSceneManager::mixerGroup);
    c.Field("sounds", &AudioSceneManager::sounds);
    c.Op("Play", &AudioSceneManager::Play);
    c.Op("StopPlaying", &AudioSceneManager::StopPlaying);
}
