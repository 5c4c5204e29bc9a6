/*
 * Plays random clips from random places in one endless routine started by OnStart. PlayNoises
 * keeps the timing, while PlayOne picks clip and origin, moves the source and reports how long the
 * clip lasts. Each pause is built from that length, so one noise ends before the next begins at
 * normal pitch.
 */
#include "game/MisScripts/Escena/RandomBackgroundNoise.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

using namespace locura;

void RandomBackgroundNoise::OnStart() {
    audioSource = GetComponent<AudioSource>();
    if (!audioSource) Log::Warn("RandomBackgroundNoise: \"" + Object().Name() + "\" no tiene AudioSource; no sonará nada");
    StartRoutine(PlayNoises());
}

Routine RandomBackgroundNoise::PlayNoises() {
    co_await Wait{Random::Range(initialDelayMin, initialDelayMax)};
    for (;;) {
        // PlayOne indexes both lists, so neither may be empty. Checking again each frame lets
        // lists filled later take effect.
        if (backgroundNoises.empty() || soundOrigins.empty()) {
            co_await NextFrame{};
            continue;
        }
        double length = PlayOne();
        float delay = Random::Range(minDelay, maxDelay);
        // A 4 second clip with a drawn delay of 6 waits 10 seconds.
        co_await Wait{static_cast<float>(delay + length)};
    }
}

double RandomBackgroundNoise::PlayOne() {
    const AudioClipPtr& clip = backgroundNoises[static_cast<size_t>(Random::Range(static_cast<int>(backgroundNoises.size())))];
    const Transform* origin = soundOrigins[static_cast<size_t>(Random::Range(static_cast<int>(soundOrigins.size())))].Get();
    AudioSource* source = audioSource.Get();
    // Without a source the clip's length still counts, so the rhythm stays the same; an empty clip
    // counts as 0.
    if (!source) return clip ? clip->Length() : 0.0;
    source->clip = clip;
    // A destroyed origin leaves the source where it was.
    if (origin) source->GetTransform().SetPosition(origin->Position());
    source->Play();
    return clip ? clip->Length() : 0.0;
}

LOCURA_REGISTER(RandomBackgroundNoise) {
    c.Field("backgroundNoises", &RandomBackgroundNoise::backgroundNoises);
    c.Field("soundOrigins", &RandomBackgroundNoise::soundOrigins);
    c.Field("minDelay", &RandomBackgroundNoise::minDelay);
    c.Field("maxDelay", &RandomBackgroundNoise::maxDelay);
    c.Field("initialDelayMin", &RandomBackgroundNoise::initialDelayMin);
    c.Field("initialDelayMax", &RandomBackgroundNoise::initialDelayMax);
}
