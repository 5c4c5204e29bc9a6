/*
 * Enters the listener in its World's audio system while it is active; leaving only looks for an
 * existing system, so teardown never creates one.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace locura {

void AudioListener::OnActivated() { AudioSystem::Of(Object().GetWorld()).AddListener(*this); }

void AudioListener::OnDeactivated() {
    if (AudioSystem* audio = Object().GetWorld().FindSystem<AudioSystem>()) audio->RemoveListener(*this);
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::AudioListener, "AudioListener") {}
