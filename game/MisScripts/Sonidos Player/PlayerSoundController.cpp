/*
 * While the player lives, the madness level selects one of three clip lists: breathing, madness or
 * strong madness. Each list is shuffled once at the start and then played in order, round and
 * round, with its own index and next start time. Damage and death sounds are asked for from
 * outside. Death sounds loop as the source's own clip, while the others are one-shots.
 */
#include "game/MisScripts/Sonidos Player/PlayerSoundController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/MisScripts/Player/Salud/LocuraSystem.h"

#include <utility>

using namespace locura;

namespace {

// Scene data may hold any index: it wraps into the array.
int32_t Wrapped(int32_t index, size_t count) {
    const int32_t n = static_cast<int32_t>(count);
    // The remainder of a negative number is negative in C++, hence the second step: with 4 clips,
    // -1 gives -1, then 3, and 5 gives 1. The count must not be 0; callers return on an empty list
    // first.
    return ((index % n) + n) % n;
}

} // namespace

void PlayerSoundController::OnStart() {
    audioSource = GetComponent<AudioSource>();
    if (!audioSource) Log::Warn("PlayerSoundController: \"" + Object().Name() + "\" no tiene AudioSource; el jugador no suena");
    Shuffle(breathingSounds);
    Shuffle(locuraSounds);
    Shuffle(locuraSoundsFuertes);
}

// Each position takes a random one of the clips not yet placed (every order equally likely).
void PlayerSoundController::Shuffle(std::vector<AudioClipPtr>& clips) {
    const int n = static_cast<int>(clips.size());
    for (int i = 0; i < n; ++i) {
        // Drawing from i rather than from 0 leaves the places already filled alone and keeps the
        // orders equally likely: three clips give 3 x 2 x 1 = 6. The upper bound n must be
        // exclusive, as it is no valid index.
        int j = Random::Range(i, n);
        std::swap(clips[static_cast<size_t>(i)], clips[static_cast<size_t>(j)]);
    }
}

void PlayerSoundController::OnFrame() {
    const LocuraSystem* locura = locuraSystem.Get();
    // After death nothing new starts here, which leaves the looping death sound to itself.
    if (!locura || locura->isDead) return;
    const float m = locura->locuraActual;
    // A value equal to a threshold belongs to the higher band. locuraUmbral must be below
    // locuraUmbralFuerte, or the middle band is not reached.
    if (m < locuraUmbral) PlayBreathing();
    else if (m < locuraUmbralFuerte) PlayBand(locuraSounds, locuraSoundIndex, nextLocuraSoundTime);
    else PlayBand(locuraSoundsFuertes, locuraFuerteSoundIndex, nextLocuraFuerteSoundTime);
}

void PlayerSoundController::PlayBreathing() {
    if (breathingSounds.empty() || Time::Clock() < nextBreathingTime) return;
    breathingSoundIndex = Wrapped(breathingSoundIndex, breathingSounds.size());
    PlayOnce(breathingSounds[static_cast<size_t>(breathingSoundIndex)]);
    breathingSoundIndex = Wrapped(breathingSoundIndex + 1, breathingSounds.size());
    // The pause counts from the start of the clip, not its end: at clock 20 with a drawn delay of
    // 3, the next breath is due at 23.
    nextBreathingTime = static_cast<float>(Time::Clock()) + Random::Range(minDelay, maxDelay);
}

// The next clip starts when this one ends: the band sounds without a gap.
void PlayerSoundController::PlayBand(const std::vector<AudioClipPtr>& clips, int32_t& index, float& nextTime) {
    if (clips.empty() || Time::Clock() < nextTime) return;
    // index and nextTime are references to the band's own fields, so one method serves both bands
    // and each resumes where it left off.
    index = Wrapped(index, clips.size());
    const AudioClipPtr& clip = clips[static_cast<size_t>(index)];
    PlayOnce(clip);
    index = Wrapped(index + 1, clips.size());
    // A 2.5 second clip started at clock 40 makes the next one due at 42.5. An empty slot counts
    // as 0 seconds, so the band moves on at the next frame.
    nextTime = static_cast<float>(Time::Clock() + (clip ? clip->Length() : 0.0));
}

void PlayerSoundController::PlayDamageSound() {
    // Hits that arrive while the damage clip lasts are dropped, so the sound does not pile up on
    // itself.
    if (isTakingDamage) return;
    isTakingDamage = true;
    PlayOnce(audioDamage);
    StartRoutine(ResetDamageAfter(audioDamage ? static_cast<float>(audioDamage->Length()) : 0.0f));
}

Routine PlayerSoundController::ResetDamageAfter(float seconds) {
    // The length is passed by value, so the routine keeps its own copy across the wait.
    co_await Wait{seconds};
    ResetDamageState();
}

void PlayerSoundController::PlayRisaMuerte() { PlayLooping(risaMuerte); }

void PlayerSoundController::PlayFrioMuerte() {
    Log::Info(" Llamando a frio muerte");
    PlayLooping(frioMuerte);
}

// The source is normally taken on the first frame; a death before it takes it here.
AudioSource* PlayerSoundController::Source() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    return audioSource.Get();
}

void PlayerSoundController::PlayLooping(const AudioClipPtr& clip) {
    AudioSource* source = Source();
    if (!source) return;
    source->clip = clip;
    // Looping is a setting of the source, so the clip is assigned to it and started with Play
    // instead of as a one-shot.
    source->loop = true;
    source->Play();
}

void PlayerSoundController::PlayOnce(const AudioClipPtr& clip) {
    if (AudioSource* source = Source(); source && clip) source->PlayOneShot(clip);
}

LOCURA_REGISTER(PlayerSoundController) {
    using P = PlayerSoundController;
    c.Field("locuraSystem", &P::locuraSystem);
    c.Field("locuraUmbral", &P::locuraUmbral);
    c.Field("locuraUmbralFuerte", &P::locuraUmbralFuerte);
    c.Field("breathingSounds", &P::breathingSounds);
    c.Field("locuraSounds", &P::locuraSounds);
    c.Field("locuraSoundsFuertes", &P::locuraSoundsFuertes);
    c.Field("audioDamage", &P::audioDamage);
    c.Field("risaMuerte", &P::risaMuerte);
    c.Field("frioMuerte", &P::frioMuerte);
    c.Field("breathingSoundIndex", &P::breathingSoundIndex);
    c.Field("locuraSoundIndex", &P::locuraSoundIndex);
    c.Field("locuraFuerteSoundIndex", &P::locuraFuerteSoundIndex);
    c.Field("nextBreathingTime", &P::nextBreathingTime);
    c.Field("nextLocuraSoundTime", &P::nextLocuraSoundTime);
    c.Field("nextLocuraFuerteSoundTime", &P::nextLocuraFuerteSoundTime);
    c.Field("minDelay", &P::minDelay);
    c.Field("maxDelay", &P::maxDelay);
    // Loaded as true, it mutes PlayDamageSound until ResetDamageState is called.
    c.Field("isTakingDamage", &P::isTakingDamage);
    c.Op("PlayDamageSound", &P::PlayDamageSound);
    c.Op("ResetDamageState", &P::ResetDamageState);
    c.Op("PlayRisaMuerte", &P::PlayRisaMuerte);
    c.Op("PlayFrioMuerte", &P::PlayFrioMuerte);
}
