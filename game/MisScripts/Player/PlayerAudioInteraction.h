// The scene's player for the sounds of the player's actions on objects (doors, notes, the code
// panel, pills), reached through the class-wide Instance. The first live instance wins; a
// second one in the same scene removes its own object on creation. Each scene brings its own.
// Plays on the AudioSource of its own object. Scene data: none.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace locura {
class AudioSource;
}

class PlayerAudioInteraction final : public locura::Component {
public:
    static constexpr float kMinVolume = 0.8f, kMaxVolume = 1.2f;
    static constexpr float kMinPitch = 0.9f, kMaxPitch = 1.1f;

    /// The live instance of the current scene, or nullptr.
    static PlayerAudioInteraction* Instance() { return instance.Get(); }

    locura::Ref<locura::AudioSource> audioSource;

    /// Plays `clip` once over whatever plays; an empty clip does nothing.
    void PlaySound(locura::AudioClipPtr clip);
    /// Draws the source's volume in [0.8, 1.2] and pitch in [0.9, 1.1], then plays `clip`
    /// once. The values stay on the source for later PlaySound calls.
    void PlaySoundWithVariation(locura::AudioClipPtr clip);

    void OnCreate() override;

private:
    static inline locura::Ref<PlayerAudioInteraction> instance;
};
