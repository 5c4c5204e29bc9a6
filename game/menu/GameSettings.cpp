/*
 * Reads and writes the settings through Prefs, with no copy held here, so a getter sees a change
 * as soon as it is set. Numbers are brought into range both on reading and on writing, so a bad
 * stored value cannot reach a caller. ApplyPicture() and ApplyAudio() push the stored values to
 * the renderer and the mixer; the setters leave that to their callers.
 */
#include "game/menu/GameSettings.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using locura::Prefs;

namespace GameSettings {
namespace {

// Compares the text of the key, not its pointer. A key not named here defaults to on, so a new
// flag that should start off must be added.
bool DefaultOf(std::string_view key) {
    // Everything a player sees and hears is on until they turn it off; mutes, inversion and
// left-handed controls start off.
    return key != kInverted && key != kMuteMusic && key != kMuteSfx && key != kLeftHanded;
}

float Clamped(float value, float low, float high, float fallback) {
    // Tested before the clamp, which would hand NaN back unchanged.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

float StoredFraction(const char* key) { return Clamped(Prefs::GetFloat(key, 1.0f), 0.0f, 1.0f, 1.0f); }
float StoredSensitivity(const char* key) {
    return Clamped(Prefs::GetFloat(key, 1.0f), kMinSensitivity, kMaxSensitivity, 1.0f);
}

void ApplyGroup(const char* name, float volume, bool muted) {
    locura::AudioMixerGroup* group = locura::AudioMixerGroup::Find(name);
    // A mixer without this group is left as it is.
    if (!group) return;
    group->SetVolume(volume);
    group->SetMuted(muted);
}

} // namespace

float MusicVolume() { return StoredFraction(kMusicVolume); }
float SFXVolume() { return StoredFraction(kSFXVolume); }
float XSensitivity() { return StoredSensitivity(kXSensitivity); }
float YSensitivity() { return StoredSensitivity(kYSensitivity); }
bool Inverted() { return Flag(kInverted); }
bool ShowHUD() { return Flag(kShowHUD); }
bool CameraEffects() { return Flag(kCameraEffects); }
bool Shadows() { return Flag(kShadows); }
bool MuteMusic() { return Flag(kMuteMusic); }
bool MuteSfx() { return Flag(kMuteSfx); }
float HeadBob() { return StoredFraction(kHeadBob); }
float CameraShake() { return StoredFraction(kCameraShake); }
float FilmNoise() { return StoredFraction(kFilmNoise); }
bool FovKick() { return Flag(kFovKick); }
bool LeftHanded() { return Flag(kLeftHanded); }

bool Flag(const char* key) { return Prefs::GetInt(key, DefaultOf(key) ? 1 : 0) != 0; }
void SetFlag(const char* key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }

void SetVolume(const char* key, float value) { Prefs::SetFloat(key, Clamped(value, 0.0f, 1.0f, 1.0f)); }
void SetSensitivity(const char* key, float value) {
    Prefs::SetFloat(key, Clamped(value, kMinSensitivity, kMaxSensitivity, 1.0f));
}

// A key of the wrong type counts as absent, as for every other setting.
bool Captions() {
    // SetFlag() writes just 0 or 1, so -1 can stand for "not chosen".
    constexpr int kNoChoice = -1;
    const int stored = Prefs::GetInt(kCaptions, kNoChoice);
    if (stored != kNoChoice) return stored != 0;
    // Computed afresh on each call: effects at volume 0 give captions on, at 0.5 and unmuted give
    // off.
    return MuteSfx() || SFXVolume() <= 0.0f;
}
void SetCaptions(bool on) { SetFlag(kCaptions, on); }

float Gamma() { return Clamped(Prefs::GetFloat(kGamma, 1.0f), kMinGamma, kMaxGamma, 1.0f); }
void SetGamma(float value) { Prefs::SetFloat(kGamma, Clamped(value, kMinGamma, kMaxGamma, 1.0f)); }
// NaN as the fallback reveals an absent key. SetGamma() cannot store NaN, so even a confirmed
// gamma of 1 counts as calibrated.
bool BrightnessCalibrated() { return !std::isnan(Prefs::GetFloat(kGamma, NAN)); }

// Stops the build if the two ranges drift apart, so a gamma accepted here is also within the
// renderer's range.
static_assert(kMinGamma == locura::RenderSystem::kMinGamma && kMaxGamma == locura::RenderSystem::kMaxGamma);
void ApplyPicture() { locura::RenderSystem::Of(locura::World::Current()).SetGamma(Gamma()); }

void ApplyAudio() {
    ApplyGroup("Music", MusicVolume(), MuteMusic());
    ApplyGroup("SFX", SFXVolume(), MuteSfx());
}

} // namespace GameSettings
