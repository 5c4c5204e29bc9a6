// The player's own voice: breathing below locuraUmbral, madness sounds up to
// locuraUmbralFuerte, strong madness sounds from there on, each band walking its clips in an
// order shuffled once; a damage sound that does not overlap itself; and the two looping death
// sounds LocuraSystem starts. Silent while the player is dead (the death loop plays on).
// Scene data: locuraSystem, locuraUmbral, locuraUmbralFuerte, breathingSounds, locuraSounds,
// locuraSoundsFuertes, audioDamage, risaMuerte, frioMuerte, minDelay, maxDelay (and the
// run-time indices, next times and isTakingDamage).
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <vector>

namespace locura {
class AudioSource;
}
class LocuraSystem;

class PlayerSoundController final : public locura::Component {
public:
    locura::Ref<LocuraSystem> locuraSystem;
    float locuraUmbral = 50;
    float locuraUmbralFuerte = 80;
    std::vector<locura::AudioClipPtr> breathingSounds;
    std::vector<locura::AudioClipPtr> locuraSounds;
    std::vector<locura::AudioClipPtr> locuraSoundsFuertes;
    locura::AudioClipPtr audioDamage;
    locura::AudioClipPtr risaMuerte;
    locura::AudioClipPtr frioMuerte;
    locura::Ref<locura::AudioSource> audioSource;
    int32_t breathingSoundIndex = 0;
    int32_t locuraSoundIndex = 0;
    int32_t locuraFuerteSoundIndex = 0;
    float nextBreathingTime = 0;
    float nextLocuraSoundTime = 0;
    float nextLocuraFuerteSoundTime = 0;
    float minDelay = 2;
    float maxDelay = 5;
    bool isTakingDamage = false;

    void PlayDamageSound();
    void ResetDamageState() { isTakingDamage = false; }
    void PlayRisaMuerte();
    void PlayFrioMuerte();

    void OnStart() override;
    void OnFrame() override;

private:
    /// One band of clips played back to back: its own index and its own next time.
    void PlayBand(const std::vector<locura::AudioClipPtr>& clips, int32_t& index, float& nextTime);
    void PlayBreathing();
    locura::AudioSource* Source();
    void PlayLooping(const locura::AudioClipPtr& clip);
    void PlayOnce(const locura::AudioClipPtr& clip);
    static void Shuffle(std::vector<locura::AudioClipPtr>& clips);
    locura::Routine ResetDamageAfter(float seconds);
};
