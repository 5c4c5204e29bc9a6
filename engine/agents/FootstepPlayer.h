// Footsteps by distance: each time its object has walked `stepDistance` world units over the
// ground it plays a random clip of `footstepClips` once, at `volume` (a scale on the source's
// own volume, so values above 1 are louder steps). A CharacterCapsule on the object says when
// it is on the ground; an object without one always counts as grounded. Only the horizontal
// part of the motion counts. Switching it off silences the step that is sounding.
// Scene data: footstepClips, stepDistance, volume, audioSource (default: an AudioSource it adds
// to its own object when it is created, so the steps never share a source with other sounds).
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace locura {

class AudioSource;
class CharacterCapsule;

class FootstepPlayer final : public Component {
public:
    /// A move longer than this in one frame is a placement, not a walk: it plays no step.
    static constexpr float kMaxWalkPerFrame = 2.0f;

    std::vector<AudioClipPtr> footstepClips;
    float stepDistance = 1.6f;
    float volume = 1;
    Ref<AudioSource> audioSource;

    void SetVolume(float value) { volume = value < 0 ? 0 : value; }
    float Volume() const { return volume; }
    /// Ground walked since the last step, world units.
    float DistanceSinceStep() const { return walked; }
    int StepsPlayed() const { return steps; }

    void OnCreate() override;
    void OnActivated() override;
    void OnDeactivated() override;
    /// After every OnFrame, so this frame's move of the capsule is already done.
    void OnAfterFrame() override;

private:
    bool Grounded() const;
    void PlayStep();

    Ref<CharacterCapsule> capsule;
    glm::vec3 lastPosition{0};
    float walked = 0;
    int steps = 0;
};

} // namespace locura
