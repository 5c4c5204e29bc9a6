// A clip played once at a point in the world, on a source of its own that outlives whatever
// asked for it (a radio switched off, an object hidden by its scare) and goes away with its
// last sample. The object belongs to the active scene, so a scene change ends it too.
#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace locura {

class AudioSource;
class World;

class OneShotAtPoint final : public Component {
public:
    /// Plays `clip` once, fully positional, at `position` and `volume` (0..1). Returns its
    /// source, or nullptr (nothing made) when there is no clip.
    static AudioSource* Play(World& world, AudioClipPtr clip, glm::vec3 position, float volume = 1);

    /// Removes the object once its source has nothing left to play.
    void OnFrame() override;
};

} // namespace locura
