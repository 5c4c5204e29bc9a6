// The player's settings as the preferences store keeps them: each key, its default, and how
// the class-wide parts (the mixer groups) follow them. Every key falls under the version
// change's wipe of the store, which brings the defaults back.
#pragma once

namespace GameSettings {

inline constexpr const char* kMusicVolume = "MusicVolume";        // float 0..1
inline constexpr const char* kSFXVolume = "SFXVolume";            // float 0..1
inline constexpr const char* kXSensitivity = "XSensitivity";      // float, times the look's own
inline constexpr const char* kYSensitivity = "YSensitivity";      // float, times the look's own
inline constexpr const char* kInverted = "Inverted";              // 0/1: dragging up looks down
inline constexpr const char* kShowHUD = "ShowHUD";                // 0/1: madness and stamina shown
inline constexpr const char* kCameraEffects = "CameraEffects";    // 0/1: the tape look
inline constexpr const char* kShadows = "Shadows";                // 0/1: the lamp casts shadows
inline constexpr const char* kMuteMusic = "Mobile_MuteMusic";     // 0/1
inline constexpr const char* kMuteSfx = "Mobile_MuteSfx";         // 0/1
// Comfort: how much the view moves on its own, for players whom motion makes sick.
inline constexpr const char* kHeadBob = "HeadBob";                // float 0..1 of the walk's sway
inline constexpr const char* kCameraShake = "CameraShake";        // float 0..1 of a shake's reach
inline constexpr const char* kFilmNoise = "FilmNoise";            // float 0..1 of the grain and scratches
inline constexpr const char* kFovKick = "FovKick";                // 0/1: the view widens while sprinting
inline constexpr const char* kLeftHanded = "LeftHanded";          // 0/1: joystick right, buttons left

// Captions of the sounds that matter; with no stored choice they are on exactly while the
// effects are muted or silent.
inline constexpr const char* kCaptions = "Captions";              // 0/1
// The display gamma of the brightness calibration; stored once the player has calibrated.
inline constexpr const char* kGamma = "Gamma";                    // float kMinGamma..kMaxGamma

inline constexpr float kMinSensitivity = 0.25f;
inline constexpr float kMaxSensitivity = 2.5f;

float MusicVolume();
float SFXVolume();
float XSensitivity();
float YSensitivity();
bool Inverted();
bool ShowHUD();
bool CameraEffects();
bool Shadows();
bool MuteMusic();
bool MuteSfx();
float HeadBob();
float CameraShake();
float FilmNoise();
bool FovKick();
bool LeftHanded();

/// A flag's stored value with its default (every flag above).
bool Flag(const char* key);
void SetFlag(const char* key, bool value);
/// Stores a volume or a comfort strength (clamped to 0..1) or a sensitivity (clamped to its range).
void SetVolume(const char* key, float value);
void SetSensitivity(const char* key, float value);

bool Captions();
void SetCaptions(bool on);
inline constexpr float kMinGamma = 0.5f;
inline constexpr float kMaxGamma = 2.5f;
/// The stored gamma (1 until calibrated), clamped to its range.
float Gamma();
void SetGamma(float value);
/// The player has been through the brightness calibration (since the last wipe).
bool BrightnessCalibrated();
/// The renderer takes the stored gamma.
void ApplyPicture();

/// The "Music" and "SFX" mixer groups take the stored volumes and mutes.
void ApplyAudio();

} // namespace GameSettings
