/*
 * Turns walked ground into one-shot sounds. OnAfterFrame measures the move since lastPosition,
 * gathers it in walked, and calls PlayStep when a full step is reached.
 */
#include "engine/agents/FootstepPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CharacterCapsule.h"

namespace locura {

void FootstepPlayer::OnCreate() {
    if (audioSource) return;
    AudioSource* own = Object().AddComponent<AudioSource>();
    own->playOnAwake = false;
    audioSource = own;
}

void FootstepPlayer::OnActivated() {
    capsule = GetComponent<CharacterCapsule>();
    // Starts from the present place, so ground covered while switched off does not count.
    lastPosition = GetTransform().Position();
    walked = 0;
}

void FootstepPlayer::OnDeactivated() {
    if (AudioSource* source = audioSource.Get()) source->Stop();
}

void FootstepPlayer::OnAfterFrame() {
    glm::vec3 position = GetTransform().Position();
    glm::vec3 move = position - lastPosition;
    // Stored before the early return below, so a placement or a jump is not counted again in the
    // next frame.
    lastPosition = position;
    float distance = glm::length(glm::vec2(move.x, move.z));
    if (distance > kMaxWalkPerFrame || !Grounded()) return;
    walked += distance;
    // A stepDistance of 0 or less turns steps off. At 1.6, a total of 1.7 plays a step and carries
    // 0.1 over.
    if (stepDistance <= 0 || walked < stepDistance) return;
    // One step per frame at most: a long frame does not fire a burst of overlapping steps.
    walked = walked - stepDistance >= stepDistance ? 0 : walked - stepDistance;
    PlayStep();
}

bool FootstepPlayer::Grounded() const {
    const CharacterCapsule* c = capsule.Get();
    return !c || c->IsGrounded();
}

void FootstepPlayer::PlayStep() {
    AudioSource* source = audioSource.Get();
    if (footstepClips.empty() || !source) return;
    const AudioClipPtr& clip = footstepClips[static_cast<size_t>(Random::Range(static_cast<int>(footstepClips.size())))];
    // An empty clip slot makes a silent step that is not counted, though its distance is spent.
    if (!clip) return;
    source->PlayOneShot(clip, volume);
    ++steps;
}

} // namespace locura

LOCURA_REGISTER_NAMED(locura::FootstepPlayer, "FootstepPlayer") {
    using locura::FootstepPlayer;
    c.Field("footstepClips", &FootstepPlayer::footstepClips);
    c.Field("stepDistance", &FootstepPlayer::stepDistance);
    c.Field("volume", &FootstepPlayer::volume);
    c.Field("audioSource", &FootstepPlayer::audioSource);
    c.Property("stepsPlayed", &FootstepPlayer::StepsPlayed, nullptr);
    c.Op("SetVolume", &FootstepPlayer::SetVolume);
}
