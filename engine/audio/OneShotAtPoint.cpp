/*
 * Creates a throwaway object in the world with its own source, starts it, and lets the component's
 * per-frame check destroy that object once playback is over.
 */
#include "engine/audio/OneShotAtPoint.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace locura {

AudioSource* OneShotAtPoint::Play(World& world, AudioClipPtr clip, glm::vec3 position, float volume) {
    if (!clip) return nullptr;
    SceneObject* object = world.CreateObject("One shot audio");
    object->GetTransform().SetPosition(position);
    AudioSource* source = object->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->volume = volume;
    source->clip = std::move(clip);
    object->AddComponent<OneShotAtPoint>();
    // Played last, when the clip, volume and blend are already set on the source.
    source->Play();
    return source;
}

void OneShotAtPoint::OnFrame() {
    // A missing source counts as finished, so the object cannot linger without one.
    AudioSource* source = GetComponent<AudioSource>();
    if (source && source->IsPlaying()) return;
    Object().DestroyAtEndOfFrame();
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::OneShotAtPoint, "OneShotAtPoint") {}
